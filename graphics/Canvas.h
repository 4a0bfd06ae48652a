// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/GraphicsStatus.h"

#include <QFont>
#include <QImage>

class QColor;
class QPointF;
class QRectF;
class QString;

// The composition canvas: an off-screen bitmap of exactly its own size at
// 96 DPI, so that point sizes on it mean what they mean on screen. It is
// never shown. Text is written in the interface's own face.
class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }
    const QImage &Bitmap() const { return bitmap_; }

    // Makes the canvas a white bitmap of width x height pixels: its own again
    // when the size stays, else a new one, the old one let go first so that
    // the two are never held at once. On failure the canvas has no bitmap.
    GraphicsStatus Resize(int width, int height);
    // Makes picture itself the canvas, white where it is transparent: the
    // same pixels as a white canvas of its size with picture drawn on it, without
    // holding the two. The bitmap is copied only while someone else shares it.
    GraphicsStatus Adopt(QImage picture);
    // Lets the bitmap go; the next Resize or Adopt makes one again.
    void Release() { bitmap_ = QImage(); }

    // Draws the whole image scaled into rect, blended by its own transparency.
    // A shrink is area-averaged.
    GraphicsStatus DrawImage(const QImage &image, const QRectF &rect);

    // Writes text with its top-left corner at topLeft, on a transparent background.
    void DrawText(const QPointF &topLeft, const QString &text, int pointSize, const QColor &color);

private:
    QImage bitmap_;
    QFont font_;
};
