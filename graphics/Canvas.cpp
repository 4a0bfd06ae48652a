// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Canvas.h"

#include "graphics/CanvasFont.h"
#include "graphics/PixelLimits.h"

#include <QPainter>

namespace {
// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
constexpr int DotsPerMeterAt96Dpi = 3780;

QImage WhiteBitmap(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    // A failed allocation gives a null image, which is returned as it is for the caller to test.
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
    // The size is checked before the bitmap is touched, so a refused size keeps the current bitmap
    // and its pixels.
    if (!IsBitmapSizeAllowed(width, height))
        return GraphicsStatus::InvalidSize;
    // For the same size, the existing pixels are painted white again and no second bitmap is
    // allocated.
    if (bitmap_.size() == QSize(width, height)) {
        bitmap_.fill(Qt::white);
        return bitmap_.isNull() ? GraphicsStatus::OutOfMemory : GraphicsStatus::Ok;
    }
    // The old bitmap is dropped before the new one is made, so at most one full bitmap is held.
    bitmap_ = QImage();
    bitmap_ = WhiteBitmap(width, height);
    return bitmap_.isNull() ? GraphicsStatus::OutOfMemory : GraphicsStatus::Ok;
}

GraphicsStatus Canvas::Adopt(QImage picture)
{
    if (!IsBitmapSizeAllowed(picture.width(), picture.height()))
        return GraphicsStatus::InvalidSize;
    // The current bitmap goes first, so its memory is free while the picture is converted.
    bitmap_ = QImage();
    // An RGB32 picture has no transparency, so it skips the white fill. Any other format is made
    // premultiplied ARGB so the painter can compose on it.
    if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
        // White under the picture, blended as drawing the picture over white blends it.
        QPainter painter;
        if (picture.isNull() || !painter.begin(&picture))
            return GraphicsStatus::OutOfMemory;
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(picture.rect(), Qt::white);
        painter.end();
        // Opaque now everywhere, so the same bits are an opaque bitmap.
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    }
    // A bitmap shared with another owner is copied here, before it is drawn on.
    if (!picture.bits())
        return GraphicsStatus::OutOfMemory;
    picture.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    picture.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    bitmap_ = std::move(picture);
    return GraphicsStatus::Ok;
}

GraphicsStatus Canvas::DrawImage(const QImage &image, const QRectF &rect)
{
    // toSize rounds each side. A rect of 10.6 x 4.4 is drawn at 11 x 4, and the size limit applies
    // to that rounded size.
    const QSize size = rect.size().toSize();
    if (!IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::InvalidSize;
    // When the sizes already match, the image is drawn pixel for pixel with no scaling.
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
    // A point size of zero or less keeps the size from the last call, since font_ is a member and
    // keeps its state.
    if (pointSize > 0)
        font_.setPointSize(pointSize);
    QPainter painter(&bitmap_);
    painter.setFont(font_);
    painter.setPen(color);
    // An unbounded box: the text runs on past the canvas edge and is cut off there.
    const QRectF box(topLeft, QSizeF(MaxBitmapSide, MaxBitmapSide));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}
