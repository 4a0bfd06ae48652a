// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// Where the preview shows a picture of the given natural size inside a box:
// never enlarged, shrunk to the box's width when it is at least as wide for
// its height as the box (a tie counts as wide) and wider than the box, else
// to the box's height when taller than the box, and centred along the side
// with free space. Whole pixels, every side at least one pixel.
QRect FitIntoPreviewBox(const QSize &picture, const QSize &box);
