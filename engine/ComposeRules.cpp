// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ComposeRules.h"

#include <cmath>

namespace {
// Far outside any canvas size, and still exact in a double.
constexpr double SizeCeiling = 1e15;

// The quotient is rounded to the nearest integer and clamped to plus or minus SizeCeiling: 800 *
// 600 / 1000 gives 480, and 5 * 1 / 2 = 2.5 rounds to 2.
qint64 Proportional(qint32 given, int numerator, int denominator)
{
    // The default rounding mode sends halves to the even neighbour.
    const double quotient = std::nearbyint(double(given) * numerator / denominator);
    return qint64(qBound(-SizeCeiling, quotient, SizeCeiling));
}
}

ComposedSize ApplySizeRule(qint32 width, qint32 height, int w0, int h0)
{
    // A non-zero width decides and the height follows the original's aspect; otherwise the height
    // decides, so height 300 on 800x600 gives width 400.
    if (width != 0)
        return {width, Proportional(width, h0, w0)};
    return {Proportional(height, w0, h0), height};
}

ComposedSize ApplyTargetSize(const TargetSize &target, int w0, int h0)
{
    // A long edge is laid on the original's longer side, a square counting as wide: 1000 on
    // 600x800 asks for height 1000 and so width 750.
    ComposedSize size = target.longEdge > 0 ? (w0 >= h0 ? ApplySizeRule(target.longEdge, 0, w0, h0)
                                                        : ApplySizeRule(0, target.longEdge, w0, h0))
                                            : ApplySizeRule(target.width, target.height, w0, h0);
    // With noEnlarge, a result larger than the original on either side falls back to the original
    // size.
    if (target.noEnlarge && (size.width > w0 || size.height > h0))
        size = {w0, h0};
    return size;
}

QPointF WatermarkAnchor(int positionIndex, int width, int height)
{
    // Anchors sit at fixed pixel offsets from the edges; any index other than 1 to 4 gives the
    // bottom right.
    switch (positionIndex) {
    case 1:
        return {10, height - 30.0};
    case 2:
        return {10, 10};
    case 3:
        return {width - 200.0, 10};
    case 4:
        return {width / 2.0 - 50, height / 2.0};
    default:
        return {width - 200.0, height - 30.0};
    }
}
