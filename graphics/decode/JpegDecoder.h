// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/PictureDecoder.h"

// JPEG through libjpeg-turbo: shrunk by the DCT while decoding, progressive
// files decoded only as far as the scale needs, CMYK and embedded ICC profiles
// honoured. Data that is lost, or that ends before the end-of-image marker, is
// a corrupt picture at every scale: the scans a small read leaves undecoded
// are skimmed for that marker. Bytes after it are not read.
class JpegDecoder : public PictureDecoder
{
public:
    // How a picture in several scans holds its coefficients: as far as the
    // output scale reads them, or every one as libjpeg itself does, which
    // gives the same pixels and is there to show that it does.
    enum class Coefficients { AsRead, All };

    explicit JpegDecoder(FilePointer file, Coefficients coefficients = Coefficients::AsRead);
    ~JpegDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

private:
    struct State;

    FilePointer file_;
    Coefficients coefficients_;
    std::unique_ptr<State> state_;
};
