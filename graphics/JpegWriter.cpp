// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/JpegWriter.h"

#include "graphics/DurableFile.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {
constexpr std::size_t ChunkSize = 64 * 1024;

// The encoder's error manager and its way out, and where the bytes go.
struct Encoding
{
    jpeg_error_mgr errors; // first, so that libjpeg's pointer to it is a pointer to Encoding
    std::jmp_buf jump;
    jpeg_destination_mgr destination;
    DurableFile *file;
    std::vector<JOCTET> chunk;
};

Encoding &EncodingOf(j_compress_ptr info)
{
    return *reinterpret_cast<Encoding *>(info->err);
}

[[noreturn]] void Fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Encoding *>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

void StartChunk(j_compress_ptr info)
{
    Encoding &encoding = EncodingOf(info);
    info->dest->next_output_byte = encoding.chunk.data();
    info->dest->free_in_buffer = encoding.chunk.size();
}

boolean WriteChunk(j_compress_ptr info)
{
    Encoding &encoding = EncodingOf(info);
    // libjpeg asks for the whole buffer to be written, whatever free_in_buffer says.
    if (!encoding.file->Write(reinterpret_cast<const char *>(encoding.chunk.data()), qint64(encoding.chunk.size())))
        Fail(reinterpret_cast<j_common_ptr>(info));
    StartChunk(info);
    return TRUE;
}

void WriteLastChunk(j_compress_ptr info)
{
    Encoding &encoding = EncodingOf(info);
    const qint64 used = qint64(encoding.chunk.size() - info->dest->free_in_buffer);
    if (!encoding.file->Write(reinterpret_cast<const char *>(encoding.chunk.data()), used))
        Fail(reinterpret_cast<j_common_ptr>(info));
}

// Runs the encoder; kept apart from anything with a destructor, which the jump
// out of libjpeg would skip.
bool Encode(jpeg_compress_struct &info, Encoding &encoding, const QImage &picture, int quality,
            const QList<JpegSegment> &segments)
{
    if (setjmp(encoding.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &encoding.destination;
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = 4;
    // The bytes of a 32-bit QImage pixel as they lie in memory, on this little-endian machine.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Tables fitted to the picture make the file about 8 % smaller, but the
    // library then holds every coefficient of the picture until the end, some
    // three quarters of the canvas's bytes. Above OptimizedPixels that copy
    // would cost more than the bytes saved; the pixels are the same either way.
    info.optimize_coding = qint64(picture.width()) * picture.height() <= JpegOptimizedPixels;
    info.write_JFIF_header = TRUE;
    info.density_unit = 1; // dots per inch
    info.X_density = UINT16(qRound(picture.dotsPerMeterX() * 0.0254));
    info.Y_density = UINT16(qRound(picture.dotsPerMeterY() * 0.0254));
    jpeg_start_compress(&info, TRUE);
    for (const JpegSegment &segment : segments) {
        jpeg_write_marker(&info, segment.marker, reinterpret_cast<const JOCTET *>(segment.payload.constData()),
                          unsigned(segment.payload.size()));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
}

GraphicsStatus WriteJpeg(const QImage &picture, int quality, DurableFile &file, const QList<JpegSegment> &segments)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    // A longer segment cannot be written: its length would not fit in two bytes.
    for (const JpegSegment &segment : segments) {
        if (segment.payload.size() > MaxJpegSegmentBytes)
            return GraphicsStatus::WriteFailed;
    }
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the rows are handed over as BGRX");
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    // The canvas is RGB32 and goes as it is; anything else is a rare caller's picture.
    const QImage rows = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (rows.isNull())
        return GraphicsStatus::OutOfMemory;

    Encoding encoding;
    encoding.file = &file;
    encoding.chunk.resize(ChunkSize);
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&encoding.errors);
    encoding.errors.error_exit = Fail;
    encoding.errors.output_message = Quiet;
    encoding.destination.init_destination = StartChunk;
    encoding.destination.empty_output_buffer = WriteChunk;
    encoding.destination.term_destination = WriteLastChunk;
    const bool encoded = Encode(info, encoding, rows, quality, segments);
    jpeg_destroy_compress(&info);
    if (!encoded)
        return GraphicsStatus::WriteFailed;
    return GraphicsStatus::Ok;
}
