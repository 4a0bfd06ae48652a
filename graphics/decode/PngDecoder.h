// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/PictureDecoder.h"

struct spng_ctx;

// PNG through libspng: every colour type and depth, transparency, gamma,
// chromaticities and ICC profiles; rows streamed unless interlaced. CRC
// errors and truncation are corrupt pictures; chunk sizes are limited.
class PngDecoder : public PictureDecoder
{
public:
    explicit PngDecoder(FilePointer file);
    ~PngDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

private:
    FilePointer file_;
    spng_ctx *context_ = nullptr;
    // An error after the header, met looking for EXIF: the decode fails with it.
    int laterError_ = 0;
};
