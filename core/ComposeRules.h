#pragma once

#include <QPointF>
#include <QtGlobal>

// The size a picture of w0 x h0 pixels is composed at. A non-zero width wins
// and the height follows the picture's proportions; otherwise the width follows
// the height. The quotient is rounded to the nearest integer, a half to even.
// The result may be 0, negative or huge: the canvas decides what it can take.
struct ComposedSize
{
    qint64 width;
    qint64 height;
};
ComposedSize ApplySizeRule(qint32 width, qint32 height, int w0, int h0);

// Top-left corner of a watermark for a position index on a W x H result:
// 1 bottom left, 2 top left, 3 top right, 4 centre, anything else bottom right.
QPointF WatermarkAnchor(int positionIndex, int width, int height);
