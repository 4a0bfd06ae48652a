// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Canvas.h"

#include "graphics/CanvasFont.h"
#include "graphics/PixelLimits.h"

#include <QPainter>

namespace {
constexpr int DotsPerMeterAt96Dpi = 3780;

QImage WhiteBitmap(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull())
        return bitmap;
    bitmap.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    bitmap.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    bitmap.fill(Qt::white);
    return bitmap;
}
}

Canvas::Canvas(int width, int height) : bitmap_(WhiteBitmap(width, height)), font_(CanvasFont()) {}

GraphicsStatus Canvas::Resize(int width, int height)
{
    if (!IsBitmapSizeAllowed(width, height))
        return GraphicsStatus::InvalidSize;
    QImage bitmap = WhiteBitmap(width, height);
    if (bitmap.isNull())
        return GraphicsStatus::OutOfMemory;
    bitmap_ = std::move(bitmap);
    return GraphicsStatus::Ok;
}

GraphicsStatus Canvas::DrawImage(const QImage &image, const QRectF &rect)
{
    const QSize size = rect.size().toSize();
    if (!IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::InvalidSize;
    const QImage scaled =
        image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return GraphicsStatus::OutOfMemory;
    QPainter painter(&bitmap_);
    painter.drawImage(rect.topLeft(), scaled);
    return GraphicsStatus::Ok;
}

void Canvas::DrawText(const QPointF &topLeft, const QString &text, int pointSize, const QColor &color)
{
    if (pointSize > 0)
        font_.setPointSize(pointSize);
    QPainter painter(&bitmap_);
    painter.setFont(font_);
    painter.setPen(color);
    // An unbounded box: the text runs on past the canvas edge and is cut off there.
    const QRectF box(topLeft, QSizeF(MaxBitmapSide, MaxBitmapSide));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}
