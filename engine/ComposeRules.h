// SPDX-License-Identifier: GPL-3.0-or-later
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

// What a composition is asked to scale to. The window gives a width or a
// height; the command line may give the longer side instead, and may keep
// pictures that are smaller than the target at their own size.
struct TargetSize
{
    qint32 width = 0;    // 0 lets the height decide
    qint32 height = 0;   // used when the width is 0
    qint32 longEdge = 0; // when above 0: the longer side's length, width and height unused
    bool noEnlarge = false;
};

// The size rule for target: the long edge goes to the picture's wider side (the
// width when square), and a picture that the rule would enlarge keeps its own size.
ComposedSize ApplyTargetSize(const TargetSize &target, int w0, int h0);

// Top-left corner of a watermark for a position index on a W x H result:
// 1 bottom left, 2 top left, 3 top right, 4 centre, anything else bottom right.
QPointF WatermarkAnchor(int positionIndex, int width, int height);
