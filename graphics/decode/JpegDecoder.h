#pragma once

#include "graphics/decode/PictureDecoder.h"

// JPEG through libjpeg-turbo: shrunk by the DCT while decoding, progressive
// files read only as far as the scale needs, CMYK and embedded ICC profiles
// honoured. Data that ends early or is lost is a corrupt picture.
class JpegDecoder : public PictureDecoder
{
public:
    explicit JpegDecoder(FilePointer file);
    ~JpegDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

private:
    struct State;

    FilePointer file_;
    std::unique_ptr<State> state_;
};
