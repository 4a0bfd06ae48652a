// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/ColorManagement.h"
#include "graphics/decode/PictureDecoder.h"

#include <QtGlobal>

#include <vector>

// BMP, read by our own code: every header size (OS/2 12, 16 to 64; Windows
// 40, 52, 56, 108, 124 and odd sizes with a 40-byte core), top-down and
// bottom-up, 1 to 32 bits, bit fields of any layout, RLE4 and RLE8 with
// deltas, short palettes. Pixels that run lengths skip are transparent; a
// file that ends before its last row's pixels is corrupt, one short only of
// that row's padding or of the end-of-bitmap code is whole.
class BmpDecoder : public PictureDecoder
{
public:
    explicit BmpDecoder(FilePointer file);
    ~BmpDecoder() override;

    GraphicsStatus ReadHeader(PictureHeader &header) override;
    GraphicsStatus Decode(PixelRows &rows) override;

private:
    struct Channel
    {
        quint32 mask = 0;
        int shift = 0;
        std::vector<uchar> levels; // value -> 8-bit level, for fields of up to 16 bits
        quint64 maximum = 0;

        void Set(quint32 fieldMask);
        uchar Level(quint32 pixel) const;
    };

    // Every refusal is a corrupt picture; why says which.
    GraphicsStatus Corrupt(const QString &why) { return Fail(GraphicsStatus::CorruptPicture, why); }
    GraphicsStatus ReadHeaderBytes(long &paletteStart);
    GraphicsStatus DecodeUncompressed(PixelRows &rows, std::size_t rowBytes, std::size_t stride);
    GraphicsStatus DecodeRunLengths(PixelRows &rows);
    quint32 PaletteColor(unsigned index) const;

    FilePointer file_;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitsPerPixel_ = 0;
    quint32 compression_ = 0;
    Channel channels_[4]; // red, green, blue, alpha
    std::vector<quint32> palette_;
    long pixelStart_ = 0;
    ColorProfile profile_;
};
