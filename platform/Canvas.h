#pragma once

#include <QImage>

// The main window's composition canvas: an off-screen bitmap of exactly its
// own size at 96 DPI, so that point sizes on it mean what they mean on screen.
// It is never shown.
class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }
    const QImage &Bitmap() const { return bitmap_; }

private:
    QImage bitmap_;
};
