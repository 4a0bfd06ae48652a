/*
 * Allocates an opaque 32-bit canvas bitmap, marks it 96 DPI and fills it white.
 */
#include "Canvas.h"

namespace {
// 96 dots per inch over 0.0254 m per inch is about 3779.5, rounded to 3780.
constexpr int DotsPerMeterAt96Dpi = 3780;
}

Canvas::Canvas(int width, int height) : bitmap_(width, height, QImage::Format_RGB32)
{
    bitmap_.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    bitmap_.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    bitmap_.fill(Qt::white);
}
