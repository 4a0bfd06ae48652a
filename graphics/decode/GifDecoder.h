// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/PictureDecoder.h"

struct GifFileType;

// GIF through giflib: the first frame drawn on its logical screen, with
// everything it leaves uncovered or marks transparent transparent. The
// screen is the picture's size. A frame without a colour table, local or
// global, is grey: index i of b bits (its LZW code size) is i * 255 / (2^b - 1).
class GifDecoder : public PictureDecoder
{
public:
    explicit GifDecoder(FilePointer file);
    ~GifDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

    // What giflib reads through: the file, and the last byte it read.
    struct Input
    {
        std::FILE *file;
        unsigned char last = 0;
    };

private:
    // The status for giflib's error, its message kept as the reason.
    GraphicsStatus LibraryFailure(int error);

    FilePointer file_;
    Input input_;
    GifFileType *gif_ = nullptr;
};
