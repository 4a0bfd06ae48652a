#pragma once

#include "graphics/decode/PictureDecoder.h"

struct GifFileType;

// GIF through giflib: the first frame drawn on its logical screen, with
// everything it leaves uncovered or marks transparent transparent. The
// screen is the picture's size.
class GifDecoder : public PictureDecoder
{
public:
    explicit GifDecoder(FilePointer file);
    ~GifDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

private:
    FilePointer file_;
    GifFileType *gif_ = nullptr;
};
