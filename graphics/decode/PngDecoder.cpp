// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/PngDecoder.h"

#include "graphics/decode/ColorManagement.h"
#include "graphics/decode/ExifOrientation.h"
#include "graphics/decode/PixelRows.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/PixelLimits.h"

#include <spng.h>

#include <cstring>
#include <vector>

namespace {
// No ancillary chunk of a real picture comes near these; a few bytes of file
// can claim any size, and the decoder would allocate what they claim.
constexpr std::size_t MaxChunkBytes = 4 * 1024 * 1024;
constexpr std::size_t MaxChunkCacheBytes = 8 * 1024 * 1024;

GraphicsStatus StatusOf(int error)
{
    return error == SPNG_EMEM ? GraphicsStatus::OutOfMemory : GraphicsStatus::CorruptPicture;
}

QString LibspngSays(int error)
{
    return QStringLiteral("libspng: %1").arg(QString::fromLatin1(spng_strerror(error)));
}

// Keeps a block of metadata that is not too large to be kept.
void KeepBlock(const QString &kind, const char *data, std::size_t size, QByteArray &block, SourceMetadata &metadata)
{
    if (size > std::size_t(MaxMetadataBlockBytes))
        metadata.dropped << QStringLiteral("%1: %2 bytes, over %3").arg(kind).arg(size).arg(MaxMetadataBlockBytes);
    else
        block = QByteArray(data, int(size));
}

// The XMP packet of the first iTXt chunk that carries one before the image data
// (libspng has read every such chunk already, and inflated compressed ones within its limits).
void ReadXmp(spng_ctx *context, SourceMetadata &metadata)
{
    uint32_t count = 0;
    if (spng_get_text(context, nullptr, &count) != 0 || count == 0)
        return;
    std::vector<spng_text> texts(count);
    if (spng_get_text(context, texts.data(), &count) != 0)
        return;
    for (uint32_t index = 0; index < count && index < texts.size(); ++index) {
        const spng_text &text = texts[index];
        if (text.type == SPNG_ITXT && std::strcmp(text.keyword, "XML:com.adobe.xmp") == 0 && text.text) {
            KeepBlock(QStringLiteral("XMP"), text.text, text.length, metadata.xmp, metadata);
            return;
        }
    }
}

ColorProfile ProfileOf(spng_ctx *context)
{
    spng_iccp iccp{};
    if (spng_get_iccp(context, &iccp) == 0)
        return ColorProfile::FromIcc(iccp.profile, iccp.profile_len);
    uint8_t intent = 0;
    if (spng_get_srgb(context, &intent) == 0)
        return ColorProfile();
    uint32_t gamma = 0;
    if (spng_get_gama_int(context, &gamma) != 0)
        gamma = 0;
    std::vector<quint32> chromaticities;
    spng_chrm_int chrm{};
    if (spng_get_chrm_int(context, &chrm) == 0) {
        chromaticities = {chrm.white_point_x, chrm.white_point_y, chrm.red_x,  chrm.red_y,
                          chrm.green_x,       chrm.green_y,       chrm.blue_x, chrm.blue_y};
    }
    return ColorProfile::FromPngChunks(gamma, chromaticities);
}
}

PngDecoder::PngDecoder(FilePointer file) : file_(std::move(file)) {}

PngDecoder::~PngDecoder()
{
    spng_ctx_free(context_);
}

GraphicsStatus PngDecoder::ReadHeader(PictureHeader &header)
{
    // Every byte of the compressed data is under a chunk CRC, which is checked; zlib's
    // Adler-32 over the inflated data would check it again at a fifth of the decoding time.
    context_ = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    if (!context_)
        return GraphicsStatus::OutOfMemory;
    int error = spng_set_png_file(context_, file_.get());
    if (!error)
        error = spng_set_chunk_limits(context_, MaxChunkBytes, MaxChunkCacheBytes);
    spng_ihdr ihdr{};
    if (!error)
        error = spng_get_ihdr(context_, &ihdr);
    if (error)
        return Fail(StatusOf(error), LibspngSays(error));
    header.stored = QSize(int(qMin<uint32_t>(ihdr.width, 0x7FFFFFFF)), int(qMin<uint32_t>(ihdr.height, 0x7FFFFFFF)));
    spng_exif exif{};
    const int exifRead = spng_get_exif(context_, &exif);
    if (exifRead == 0) {
        header.orientation = ExifOrientation(reinterpret_cast<const unsigned char *>(exif.data), exif.length);
        KeepBlock(QStringLiteral("EXIF"), exif.data, exif.length, header.metadata.exif, header.metadata);
    }
    // Looking for EXIF, libspng reads every chunk before the image data; one it fails on leaves
    // it refusing every later call, and the decode fails for that.
    if (exifRead != 0 && exifRead != SPNG_ECHUNKAVAIL)
        laterError_ = exifRead;
    else
        ReadXmp(context_, header.metadata);
    return GraphicsStatus::Ok;
}

GraphicsStatus PngDecoder::Decode(PixelRows &rows)
{
    spng_ihdr ihdr{};
    if (!context_ || spng_get_ihdr(context_, &ihdr) != 0)
        return laterError_ ? Fail(GraphicsStatus::CorruptPicture, LibspngSays(laterError_))
                           : GraphicsStatus::CorruptPicture;
    const QSize size(int(ihdr.width), int(ihdr.height));
    const bool deep = ihdr.bit_depth == 16;
    const int format = deep ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    const std::size_t rowBytes = std::size_t(ihdr.width) * (deep ? 8 : 4);
    const ColorProfile profile = ProfileOf(context_);
    const RowFormat rowFormat = deep ? RowFormat::Rgba16 : RowFormat::Rgba8;

    if (ihdr.interlace_method != SPNG_INTERLACE_NONE) {
        // Interlaced rows come pass by pass: the picture is held whole before it is handed on.
        if (!IsBitmapSizeAllowed(size.width(), size.height()) ||
            qint64(rowBytes) * size.height() > MaxBitmapPixels * 4) {
            const QString why = QStringLiteral("%1 x %2 interlaced, too large to be held whole");
            return Fail(GraphicsStatus::PictureTooLarge, why.arg(size.width()).arg(size.height()));
        }
        const WholePictureMemory held(qint64(rowBytes) * size.height());
        std::vector<unsigned char> image;
        try {
            image.assign(rowBytes * std::size_t(size.height()), 0);
        } catch (const std::bad_alloc &) {
            return GraphicsStatus::OutOfMemory;
        }
        if (const int error = spng_decode_image(context_, image.data(), image.size(), format, SPNG_DECODE_TRNS))
            return Fail(StatusOf(error), LibspngSays(error));
        const GraphicsStatus begun = rows.Begin(size, rowFormat, profile);
        if (begun != GraphicsStatus::Ok)
            return begun;
        for (int y = 0; y < size.height(); ++y)
            rows.AddRow(image.data() + rowBytes * std::size_t(y));
        return GraphicsStatus::Ok;
    }

    if (const int error = spng_decode_image(context_, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
        return Fail(StatusOf(error), LibspngSays(error));
    const GraphicsStatus begun = rows.Begin(size, rowFormat, profile);
    if (begun != GraphicsStatus::Ok)
        return begun;
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = 0; y < size.height(); ++y) {
        const int result = spng_decode_row(context_, row.data(), row.size());
        // The last row ends the image data.
        if (result != 0 && !(result == SPNG_EOI && y == size.height() - 1))
            return Fail(StatusOf(result), LibspngSays(result));
        rows.AddRow(row.data());
    }
    return GraphicsStatus::Ok;
}
