// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/ClosedHandCursor.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int CursorSize = 32;
constexpr QPoint HotSpot(16, 14);

// The fist from above: four bent fingers over the palm, the thumb folded in
// from the left, the wrist below; white with a black outline.
QPainterPath FistOutline()
{
    QPainterPath fist;
    for (int finger = 0; finger < 4; ++finger)
        fist.addRoundedRect(QRectF(9.5 + 4 * finger, 9.5, 4, 7), 2, 2);
    fist.addRoundedRect(QRectF(9.5, 12.5, 16, 11), 3, 3);
    fist.addRoundedRect(QRectF(5.5, 14.5, 7, 5), 2.5, 2.5);
    fist.addRect(QRectF(12.5, 22.5, 10, 5));
    return fist.simplified();
}
}

QCursor ClosedHandCursor()
{
    QImage image(CursorSize, CursorSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(FistOutline());
    // The gaps between the fingers and the line where the thumb folds over.
    for (int gap = 1; gap < 4; ++gap)
        painter.drawLine(QPointF(9.5 + 4 * gap, 10.5), QPointF(9.5 + 4 * gap, 15.5));
    painter.drawLine(QPointF(10.5, 17), QPointF(14.5, 17));
    painter.end();
    return QCursor(QPixmap::fromImage(image), HotSpot.x(), HotSpot.y());
}
