// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/WallpaperRules.h"

class QImage;

// Paints picture in style on the X root window and records it in the root
// pixmap properties (_XROOTPMAP_ID, ESETROOT_PMAP_ID) that other programs
// read the background from. The pixmap outlives the program, until the next
// wallpaper replaces it. False when there is no X display or it cannot take
// the picture.
bool PaintRootWindow(const QImage &picture, WallpaperStyle style);
