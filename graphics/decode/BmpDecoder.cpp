// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/BmpDecoder.h"

#include "graphics/decode/PixelRows.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
// Compression codes as Windows headers number them. OS/2 headers use 3 and 4 for other methods,
// and ReadHeaderBytes refuses those.
enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// Upper bound on the header-size field, so that a wild value cannot size the header buffer. Sizes
// from 12 to 65536 bytes pass.
constexpr std::size_t MaxHeaderBytes = 64 * 1024;
// A larger embedded profile is skipped, not read, and the picture stays sRGB.
constexpr quint32 MaxProfileBytes = 4 * 1024 * 1024;
constexpr quint32 EmbeddedProfile = 0x4D424544; // 'MBED'

// Little-endian reads: the caller must have 2 or 4 readable bytes at p. For example, the bytes
// 0x36 0x00 read as 54.
quint32 U16(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8);
}

quint32 U32(const uchar *p)
{
    return U16(p) | (U16(p + 2) << 16);
}

// Reinterprets the 32-bit pattern as signed. A stored height of 0xFFFFFF9C reads as -100, which
// marks a top-down picture.
qint32 S32(const uchar *p)
{
    return qint32(U32(p));
}

// True only when every requested byte arrived; a short read at end of file and a read error both
// fail.
bool ReadExactly(std::FILE *file, void *buffer, std::size_t size)
{
    return std::fread(buffer, 1, size, file) == size;
}

// The length of the file in bytes, or -1 when it cannot tell; the file is read on from where it was.
qint64 FileSize(std::FILE *file)
{
    // Remembers the current offset, seeks to the end to learn the size, then seeks back. If that
    // last seek fails, -1 is returned, because reading on would start from the wrong place.
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    return std::fseek(file, at, SEEK_SET) == 0 ? qint64(size) : -1;
}

// Bytes of an RLE stream, read ahead in blocks.
class ByteStream
{
public:
    explicit ByteStream(std::FILE *file) : file_(file) {}

    // Refills the whole buffer only once it is used up, so the RLE loop takes one byte at a time
    // without a stdio call per byte. It returns false only when a refill yields nothing.
    bool Next(uchar &byte)
    {
        if (at_ == end_) {
            end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
            at_ = 0;
            if (end_ == 0)
                return false;
        }
        byte = buffer_[at_++];
        return true;
    }

private:
    std::FILE *file_;
    // Held inside the object, so a ByteStream on the stack takes 64 KiB of it.
    uchar buffer_[65536];
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};
}

// Takes the mask's lowest set bit as the shift and the field's top value as maximum. For fields of
// up to 16 bits it also fills a table scaling each value, rounded, to 0 to 255. Example: mask
// 0x03E0 gives shift 5 and maximum 31, and value 16 maps to (16*255+15)/31 = 132.
void BmpDecoder::Channel::Set(quint32 fieldMask)
{
    mask = fieldMask;
    shift = 0;
    maximum = 0;
    levels.clear();
    // An empty mask leaves the channel reading 0. The loop below also needs a set bit to stop.
    if (!mask)
        return;
    while (!((mask >> shift) & 1))
        ++shift;
    maximum = mask >> shift;
    // A wider field would need a table of up to 2^32 entries, so Level scales such values one
    // pixel at a time.
    if (maximum <= 0xFFFF) {
        levels.resize(std::size_t(maximum) + 1);
        for (quint64 v = 0; v <= maximum; ++v)
            levels[std::size_t(v)] = uchar((v * 255 + maximum / 2) / maximum);
    }
}

uchar BmpDecoder::Channel::Level(quint32 pixel) const
{
    // A channel without a field reads as 0.
    if (!mask)
        return 0;
    // Masking before shifting keeps the value at or below maximum, which is the table's last
    // index, even for masks with gaps. Maximum is nonzero here because the mask is.
    const quint64 value = (pixel & mask) >> shift;
    return levels.empty() ? uchar((value * 255 + maximum / 2) / maximum) : levels[std::size_t(value)];
}

BmpDecoder::BmpDecoder(FilePointer file) : file_(std::move(file)) {}

BmpDecoder::~BmpDecoder() = default;

// Header, masks, palette and profile are all read here; ReadHeader passes on only the stored size.
GraphicsStatus BmpDecoder::ReadHeader(PictureHeader &header)
{
    long paletteStart = 0;
    const GraphicsStatus read = ReadHeaderBytes(paletteStart);
    if (read != GraphicsStatus::Ok)
        return read;
    header.stored = QSize(width_, height_);
    return GraphicsStatus::Ok;
}

// Reads the 14-byte file header, then the info header, then any bit-field masks and the palette,
// in file order. It leaves pixelStart_ for Decode, which seeks there itself.
GraphicsStatus BmpDecoder::ReadHeaderBytes(long &paletteStart)
{
    std::FILE *file = file_.get();
    uchar fileHeader[14];
    uchar sizeBytes[4];
    if (!ReadExactly(file, fileHeader, sizeof fileHeader) || !ReadExactly(file, sizeBytes, sizeof sizeBytes))
        return Corrupt(QStringLiteral("cut short in its file header"));
    // Offset 10 of the file header gives where the pixels begin. It is used only if it does not
    // point back into the headers or palette.
    const quint32 pixelOffset = U32(fileHeader + 10);
    const quint32 headerSize = U32(sizeBytes);
    if (headerSize < 12 || headerSize > MaxHeaderBytes)
        return Corrupt(QStringLiteral("a header of %1 bytes, not 12 to %2").arg(headerSize).arg(MaxHeaderBytes));
    // The header, with room for the longest one's fields; what the file does not give reads as 0.
    std::vector<uchar> info(std::max<std::size_t>(headerSize, 124), 0);
    // The size field already read becomes the first four bytes, so the offsets below match the
    // header's own layout.
    std::copy(sizeBytes, sizeBytes + 4, info.begin());
    if (!ReadExactly(file, info.data() + 4, headerSize - 4))
        return Corrupt(QStringLiteral("cut short in its %1-byte header").arg(headerSize));

    // A 12-byte header is the OS/2 core, with 16-bit sizes and 3-byte palette entries. Sizes below
    // 40, and exactly 64, are OS/2 forms too.
    const bool core = headerSize == 12;
    const bool os2 = headerSize < 40 || headerSize == 64;
    quint32 colorsUsed = 0;
    if (core) {
        // Core sizes are unsigned 16-bit values, so a core picture is always bottom-up.
        width_ = int(U16(&info[4]));
        height_ = int(U16(&info[6]));
        bitsPerPixel_ = int(U16(&info[10]));
        compression_ = Rgb;
    } else {
        const qint32 width = S32(&info[4]);
        const qint32 height = S32(&info[8]);
        // The most negative height is refused because negating it for a top-down picture would
        // overflow.
        if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
            return Corrupt(QStringLiteral("a size of %1 x %2").arg(width).arg(height));
        width_ = width;
        // A negative height marks rows stored top to bottom: -100 gives height_ 100 with topDown_
        // set.
        topDown_ = height < 0;
        height_ = topDown_ ? -height : height;
        bitsPerPixel_ = int(U16(&info[14]));
        // A header too short for these fields reads as uncompressed, with a full palette.
        compression_ = headerSize >= 20 ? U32(&info[16]) : Rgb;
        colorsUsed = headerSize >= 36 ? U32(&info[32]) : 0;
        // OS/2 numbers its compressions differently past RLE4: 3 is Huffman, 4 is RLE24.
        if (os2 && compression_ > Rle4)
            return Corrupt(QStringLiteral("OS/2 compression %1").arg(compression_));
    }
    // Catches a core header with a zero side, which the signed check above does not cover.
    if (width_ <= 0 || height_ <= 0)
        return Corrupt(QStringLiteral("a size of %1 x %2").arg(width_).arg(height_));

    // Each accepted depth has a case in DecodeUncompressed; 16 and 32 bits go through the
    // channels.
    const int depths[] = {1, 2, 4, 8, 16, 24, 32};
    if (std::find(std::begin(depths), std::end(depths), bitsPerPixel_) == std::end(depths))
        return Corrupt(QStringLiteral("%1 bits a pixel").arg(bitsPerPixel_));
    const bool fields = compression_ == BitFields || compression_ == AlphaBitFields;
    // RLE8 is valid only at 8 bits, RLE4 only at 4, and bit fields only at 16 or 32. Uncompressed
    // data takes every accepted depth.
    const bool valid = compression_ == Rgb || (compression_ == Rle8 && bitsPerPixel_ == 8) ||
                       (compression_ == Rle4 && bitsPerPixel_ == 4) ||
                       (fields && (bitsPerPixel_ == 16 || bitsPerPixel_ == 32));
    if (!valid)
        return Corrupt(QStringLiteral("compression %1 with %2 bits a pixel").arg(compression_).arg(bitsPerPixel_));

    long position = 14 + long(headerSize);
    if (fields) {
        // Masks the header has no room for follow it.
        const int inHeader = headerSize >= 56 ? 4 : headerSize >= 52 ? 3 : 0;
        const int needed = compression_ == AlphaBitFields || headerSize >= 56 ? 4 : 3;
        quint32 masks[4] = {0, 0, 0, 0};
        for (int i = 0; i < std::min(inHeader, needed); ++i)
            masks[i] = U32(&info[std::size_t(40 + 4 * i)]);
        for (int i = inHeader; i < needed; ++i) {
            uchar mask[4];
            if (!ReadExactly(file, mask, sizeof mask))
                return Corrupt(QStringLiteral("cut short in its bit fields"));
            masks[i] = U32(mask);
            position += 4;
        }
        for (int i = 0; i < 4; ++i)
            channels_[i].Set(masks[i]);
    } else if (bitsPerPixel_ == 16) {
        channels_[0].Set(0x7C00);
        channels_[1].Set(0x03E0);
        channels_[2].Set(0x001F);
    } else if (bitsPerPixel_ == 32) {
        channels_[0].Set(0xFF0000);
        channels_[1].Set(0x00FF00);
        channels_[2].Set(0x0000FF);
    }

    paletteStart = position;
    if (bitsPerPixel_ <= 8) {
        // Example: at 4 bits, most is 16. A colorsUsed of 0, or of 16 or more, gives 16 entries.
        const quint32 most = 1u << bitsPerPixel_;
        quint32 count = colorsUsed && colorsUsed < most ? colorsUsed : most;
        const long entry = core ? 3 : 4;
        // A pixel offset inside the palette cuts it short.
        if (pixelOffset > quint32(position) && (pixelOffset - quint32(position)) / quint32(entry) < count)
            count = (pixelOffset - quint32(position)) / quint32(entry);
        // A count of 0 reads nothing; every index is then drawn black through PaletteColor.
        std::vector<uchar> bytes(std::size_t(count) * std::size_t(entry));
        if (!ReadExactly(file, bytes.data(), bytes.size()))
            return Corrupt(QStringLiteral("cut short in its palette of %1 colours").arg(count));
        palette_.resize(count);
        for (quint32 i = 0; i < count; ++i) {
            const uchar *p = &bytes[std::size_t(i) * std::size_t(entry)];
            // Entries are stored blue, green, red; each becomes opaque ARGB.
            palette_[i] = 0xFF000000u | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
        }
        position += long(bytes.size());
    }
    // A pixel offset before the palette's end is ignored, and the pixels are taken to follow the
    // palette. With a 40-byte header and 16 colours that is byte 14+40+64 = 118.
    pixelStart_ = pixelOffset >= quint32(position) ? long(pixelOffset) : position;

    // The profile's offset counts from the start of the info header, hence the 14 added to it. A
    // profile that cannot be read leaves the picture as sRGB, without an error.
    if (headerSize >= 124 && U32(&info[56]) == EmbeddedProfile) {
        const quint32 offset = U32(&info[112]);
        const quint32 size = U32(&info[116]);
        if (size > 0 && size <= MaxProfileBytes && std::fseek(file, 14 + long(offset), SEEK_SET) == 0) {
            std::vector<uchar> icc(size);
            if (ReadExactly(file, icc.data(), icc.size()))
                profile_ = ColorProfile::FromIcc(icc.data(), icc.size());
        }
    }
    return GraphicsStatus::Ok;
}

quint32 BmpDecoder::PaletteColor(unsigned index) const
{
    // Indices past a short palette are drawn black.
    return index < palette_.size() ? palette_[index] : 0xFF000000u;
}

GraphicsStatus BmpDecoder::Decode(PixelRows &rows)
{
    // A Decode without a successful ReadHeader finds width 0 and stops here.
    if (width_ <= 0)
        return GraphicsStatus::CorruptPicture;
    const bool runLengths = compression_ == Rle8 || compression_ == Rle4;
    // Rows without their padding: the file may end right after the last row's pixels.
    const qint64 rowBytes = (qint64(width_) * bitsPerPixel_ + 7) / 8;
    // Each stored row is padded to a multiple of 4 bytes. At 24 bits and width 3, rowBytes is 9
    // and stride is 12.
    const qint64 stride = (qint64(width_) * bitsPerPixel_ + 31) / 32 * 4;
    // A file too short for its pixels is refused before the bitmap is made; one whose size
    // cannot be told fails where its pixels end. Run lengths take at least one code.
    const qint64 needed = pixelStart_ + (runLengths ? 2 : stride * (height_ - 1) + rowBytes);
    const qint64 size = FileSize(file_.get());
    if (size >= 0 && size < needed)
        return Corrupt(
            QStringLiteral("pixel data cut short: the file has %1 bytes, its pixels need %2").arg(size).arg(needed));
    if (std::fseek(file_.get(), pixelStart_, SEEK_SET) != 0)
        return Corrupt(QStringLiteral("no pixel data at byte %1").arg(pixelStart_));
    // The last argument is true for bottom-up files, which is the order in which the rows arrive.
    const GraphicsStatus begun = rows.Begin(QSize(width_, height_), RowFormat::Argb32, profile_, !topDown_);
    if (begun != GraphicsStatus::Ok)
        return begun;
    return runLengths ? DecodeRunLengths(rows) : DecodeUncompressed(rows, std::size_t(rowBytes), std::size_t(stride));
}

GraphicsStatus BmpDecoder::DecodeUncompressed(PixelRows &rows, std::size_t rowBytes, std::size_t stride)
{
    // The buffer holds a whole stride, so each read also takes the row's padding and the next read
    // starts at the next row.
    std::vector<uchar> bytes(stride, 0);
    std::vector<quint32> line(std::size_t(width_), 0u);
    const bool alpha = channels_[3].mask != 0;
    for (int y = 0; y < height_; ++y) {
        // The last row may lack its padding; a row that lacks pixels is a file cut short.
        if (std::fread(bytes.data(), 1, stride, file_.get()) < rowBytes)
            return Corrupt(QStringLiteral("pixel data cut short: row %1 of %2").arg(y + 1).arg(height_));
        for (int x = 0; x < width_; ++x) {
            quint32 pixel = 0;
            switch (bitsPerPixel_) {
            case 1:
            case 2:
            case 4: {
                // Pixels are packed from the high bits down. At 4 bits, x = 3 is bit 12: byte 1,
                // shifted by 8-4-4 = 0, which is its low nibble.
                const int bit = x * bitsPerPixel_;
                const unsigned index =
                    (bytes[std::size_t(bit / 8)] >> (8 - bitsPerPixel_ - bit % 8)) & ((1u << bitsPerPixel_) - 1);
                pixel = PaletteColor(index);
                break;
            }
            case 8:
                pixel = PaletteColor(bytes[std::size_t(x)]);
                break;
            case 24: {
                const uchar *p = &bytes[std::size_t(x) * 3];
                pixel = 0xFF000000u | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
                break;
            }
            default: {
                const quint32 value =
                    bitsPerPixel_ == 16 ? U16(&bytes[std::size_t(x) * 2]) : U32(&bytes[std::size_t(x) * 4]);
                // Without an alpha mask every pixel is opaque.
                const quint32 a = alpha ? channels_[3].Level(value) : 255;
                pixel = (a << 24) | (quint32(channels_[0].Level(value)) << 16) |
                        (quint32(channels_[1].Level(value)) << 8) | channels_[2].Level(value);
                break;
            }
            }
            line[std::size_t(x)] = pixel;
        }
        rows.AddRow(line.data());
    }
    return GraphicsStatus::Ok;
}

GraphicsStatus BmpDecoder::DecodeRunLengths(PixelRows &rows)
{
    const bool four = compression_ == Rle4;
    std::vector<quint32> line(std::size_t(width_), 0u);
    int x = 0;
    int y = 0;
    // Adds the current row only while rows remain, so end-of-line codes or deltas past the last
    // row add nothing. It then clears the line to transparent.
    const auto nextRow = [&] {
        if (y < height_)
            rows.AddRow(line.data());
        std::fill(line.begin(), line.end(), 0u);
        ++y;
    };
    // Pixels past the right edge are dropped, and x stays clamped at width_.
    const auto put = [&](unsigned index) {
        if (x < width_)
            line[std::size_t(x)] = PaletteColor(index);
        x = std::min(x + 1, width_);
    };
    const auto cut = [&] {
        return Corrupt(QStringLiteral("run-length data cut short: row %1 of %2").arg(y + 1).arg(height_));
    };

    ByteStream stream(file_.get());
    uchar count = 0;
    uchar value = 0;
    // Pixels no code reaches (skipped by a delta or by an early end of the bitmap) stay
    // transparent. Data that ends before the last row has ended is a file cut short;
    // after it, the end-of-bitmap code may be missing.
    while (y < height_) {
        // Every code begins with two bytes: a count and a value.
        if (!stream.Next(count) || !stream.Next(value))
            return cut();
        // An encoded run gives count pixels. In RLE4 they alternate between the high and low
        // nibbles, starting high: count 5 and value 0x12 give 1, 2, 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            // The rest of the row stays transparent, and x returns to the left edge.
            nextRow();
            x = 0;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta: right and up (down in the stored order)
            uchar dx = 0;
            uchar dy = 0;
            if (!stream.Next(dx) || !stream.Next(dy))
                return cut();
            // Example: at x 10 a delta of 5 right and 2 up moves to x 15 two rows on. The rows
            // passed over are added as transparent.
            x = std::min(x + dx, width_);
            for (int i = 0; i < dy && y < height_; ++i)
                nextRow();
        } else { // a literal run of value pixels, padded to a 16-bit boundary
            // The literal holds value pixels. In RLE4, value 5 takes 3 bytes: 6 nibbles, of which
            // the 2*i+1 check drops the last. The odd byte count then needs one padding byte.
            const int bytes = four ? (value + 1) / 2 : value;
            for (int i = 0; i < bytes; ++i) {
                uchar byte = 0;
                if (!stream.Next(byte))
                    return cut();
                if (four) {
                    put(byte >> 4);
                    if (2 * i + 1 < value)
                        put(byte & 0x0F);
                } else {
                    put(byte);
                }
            }
            uchar padding = 0;
            if (bytes % 2 && !stream.Next(padding))
                return cut();
        }
    }
    // Rows left after an early end-of-picture code are added as transparent.
    while (y < height_)
        nextRow();
    return GraphicsStatus::Ok;
}
