// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

// EXIF orientation: 1 is upright; 2 to 8 say how the stored rows are turned
// or mirrored against the upright picture.
int ExifOrientation(const unsigned char *tiff, std::size_t size);

// Whether a picture of that orientation is stored on its side.
bool SwapsSides(int orientation);

// The upright size of a picture stored at size.
QSize UprightSize(const QSize &stored, int orientation);

// The stored picture turned upright.
QImage TurnUpright(QImage stored, int orientation);
