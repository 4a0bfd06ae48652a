// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The full-screen viewer's layout rules, in screen pixels. A picture is laid
// out in each direction on its own: larger than the screen, it is squeezed to
// the screen's extent from the edge; otherwise it keeps its size and is
// centred (halves rounded down).

// The picture's rectangle fitted to the screen.
QRect FitRect(const QSize &natural, const QSize &screen);

// The picture's rectangle at its natural size, switched from a view whose
// top-left corner is at topLeft: a direction smaller than the screen is
// centred, a larger one keeps its edge where it was.
QRect OriginalSizeRect(const QSize &natural, const QPoint &topLeft, const QSize &screen);

// The picture's rectangle after one move of a drag at original size.
// panStart is the press point and pointer the pointer now, both relative to
// the picture's corner. The picture follows the pointer in each direction
// while an edge is still outside the screen on the side it comes from; a
// move is not clipped, so an edge can end up to one move past the screen's
// edge. A picture no larger than the screen in either direction never moves.
QRect DragRect(const QRect &view, const QPoint &panStart, const QPoint &pointer, const QSize &screen);

// True when the viewer installs its source file itself as the wallpaper:
// a picture from the job list (viewer source 0) whose name ends in ".bmp",
// exactly in lower case, and is UTF-8 throughout (a desktop keeps the name in
// settings that hold text). A composed picture is always written out first.
bool InstallsShownFile(int viewerSource, const QString &shownPath);
