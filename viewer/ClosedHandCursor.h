// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>

// The viewer's drag cursor: a closed hand, 32 x 32, its hot spot at (16, 14)
// in the middle of the fist.
QCursor ClosedHandCursor();
