// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/ExifOrientation.h"
#include "graphics/decode/PictureDecoder.h"
#include "graphics/decode/PixelRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

// Feeds one input to a decoder twice, as the program would read it: at its
// natural size and shrunk to a third. Sizes are capped to keep each run short;
// the caps are the harness's, the decoders have their own.
template <class Decoder>
int FuzzDecode(const std::uint8_t *data, std::size_t size)
{
    constexpr qint64 MaxWholePixels = 1 << 20;
    constexpr qint64 MaxShrunkPixels = 1 << 24;
    if (size == 0)
        return 0;
    for (const bool shrink : {false, true}) {
        FilePointer file(fmemopen(const_cast<std::uint8_t *>(data), size, "rb"));
        if (!file)
            return 0;
        Decoder decoder(std::move(file));
        PictureHeader header;
        if (decoder.ReadHeader(header) != GraphicsStatus::Ok)
            return 0;
        const QSize stored = header.stored;
        const qint64 pixels = qint64(stored.width()) * stored.height();
        if (stored.width() <= 0 || stored.height() <= 0 || stored.width() > 32767 || stored.height() > 32767 ||
            pixels > (shrink ? MaxShrunkPixels : MaxWholePixels))
            continue;
        const QSize wanted = shrink ? QSize(std::max(1, stored.width() / 3), std::max(1, stored.height() / 3)) : stored;
        PixelRows rows(wanted);
        QImage image;
        if (decoder.Decode(rows) == GraphicsStatus::Ok && rows.Finish(image) == GraphicsStatus::Ok)
            TurnUpright(std::move(image), header.orientation);
    }
    return 0;
}
