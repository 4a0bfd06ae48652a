// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The largest bitmap the graphics layer makes: no side over 32767 pixels (the
// painter's coordinate range) and no more than 128 megapixels in all, which is
// 512 MB at four bytes a pixel and still holds a 100-megapixel photo.
constexpr qint64 MaxBitmapSide = 32767;
constexpr qint64 MaxBitmapPixels = qint64(1) << 27;

constexpr bool IsBitmapSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= MaxBitmapSide && height <= MaxBitmapSide &&
           width * height <= MaxBitmapPixels;
}
