// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/ViewerRules.h"

#include "graphics/FileNames.h"

namespace {
// One direction of a fit: the start edge and the extent.
struct Span
{
    int start;
    int extent;
};

Span Fitted(int natural, int screen)
{
    // E.g. natural 800 on a 1920 screen gives start 560 and extent 800; natural 2500 gives start 0
    // and extent 1920.
    return natural > screen ? Span{0, screen} : Span{(screen - natural) / 2, natural};
}

// One direction of a drag move: where the start edge goes.
int Dragged(int start, int extent, int delta, int screen)
{
    // A rightward or downward move applies only while the start edge is still off screen, a
    // leftward or upward one only while the far edge is past the screen; e.g. left -10, width
    // 2500, delta +30 gives 20.
    if (delta >= 0)
        return start < 0 ? start + delta : start;
    return start + extent > screen ? start + delta : start;
}
}

QRect FitRect(const QSize &natural, const QSize &screen)
{
    const Span x = Fitted(natural.width(), screen.width());
    const Span y = Fitted(natural.height(), screen.height());
    return QRect(x.start, y.start, x.extent, y.extent);
}

QRect OriginalSizeRect(const QSize &natural, const QPoint &topLeft, const QSize &screen)
{
    // The test is strict, so a direction exactly the screen's size keeps its edge at topLeft
    // rather than being centred.
    const int left = natural.width() < screen.width() ? (screen.width() - natural.width()) / 2 : topLeft.x();
    const int top = natural.height() < screen.height() ? (screen.height() - natural.height()) / 2 : topLeft.y();
    return QRect(QPoint(left, top), natural);
}

QRect DragRect(const QRect &view, const QPoint &panStart, const QPoint &pointer, const QSize &screen)
{
    if (view.width() <= screen.width() && view.height() <= screen.height())
        return view;
    const QPoint delta = pointer - panStart;
    const int left = Dragged(view.left(), view.width(), delta.x(), screen.width());
    const int top = Dragged(view.top(), view.height(), delta.y(), screen.height());
    return QRect(QPoint(left, top), view.size());
}

bool InstallsShownFile(int viewerSource, const QString &shownPath)
{
    return viewerSource == 0 && shownPath.endsWith(QLatin1String(".bmp"), Qt::CaseSensitive) &&
           !HasForeignBytes(shownPath);
}
