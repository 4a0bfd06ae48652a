// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/GifDecoder.h"

#include "graphics/decode/PixelRows.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/PixelLimits.h"

#include <gif_lib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// The input callback for giflib. It reads from the FILE held in Input and returns however many
// bytes arrived, so a short read reaches giflib as is.
int ReadFromFile(GifFileType *gif, GifByteType *buffer, int size)
{
    auto *input = static_cast<GifDecoder::Input *>(gif->UserData);
    const std::size_t read = std::fread(buffer, 1, std::size_t(size), input->file);
    // Keeps the last byte delivered; after DGifGetImageDesc this is the frame's code size, which
    // Decode reads.
    if (read > 0)
        input->last = buffer[read - 1];
    return int(read);
}

// The transparent colour a graphic control extension gives the next image, or -1.
int TransparentIndex(const GifByteType *extension)
{
    // Byte 0 is the block's length, bit 0 of byte 1 flags transparency, and byte 4 holds the
    // index.
    if (extension && extension[0] >= 4 && (extension[1] & 1))
        return extension[4];
    return -1;
}

// Rows of an interlaced image arrive in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> InterlacedRowOrder(int height)
{
    // Example: a height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> order;
    order.reserve(std::size_t(height));
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass])
            order.push_back(y);
    }
    return order;
}
}

GifDecoder::GifDecoder(FilePointer file) : file_(std::move(file)), input_{file_.get()} {}

GifDecoder::~GifDecoder()
{
    if (gif_)
        DGifCloseFile(gif_, nullptr);
}

GraphicsStatus GifDecoder::ReadHeader(PictureHeader &header)
{
    int error = 0;
    // DGifOpen reads the screen descriptor and the global colour table; the screen size becomes
    // the stored size.
    gif_ = DGifOpen(&input_, ReadFromFile, &error);
    if (!gif_)
        return LibraryFailure(error);
    header.stored = QSize(gif_->SWidth, gif_->SHeight);
    return GraphicsStatus::Ok;
}

GraphicsStatus GifDecoder::LibraryFailure(int error)
{
    // Only running out of memory is told apart; every other giflib error counts as a corrupt
    // picture.
    const GraphicsStatus status =
        error == D_GIF_ERR_NOT_ENOUGH_MEM ? GraphicsStatus::OutOfMemory : GraphicsStatus::CorruptPicture;
    // giflib has no message for a code it does not know.
    const char *message = GifErrorString(error);
    return Fail(status,
                QStringLiteral("giflib: %1").arg(message ? QString::fromLatin1(message) : QString::number(error)));
}

GraphicsStatus GifDecoder::Decode(PixelRows &rows)
{
    // Decode without a successful ReadHeader has no handle and stops here.
    if (!gif_)
        return GraphicsStatus::CorruptPicture;
    const QSize screen(gif_->SWidth, gif_->SHeight);
    int transparent = -1;
    // Records are skipped until the first image. A graphic control extension sets the transparent
    // index, and the last one before the image wins.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_, &record) == GIF_ERROR)
            return LibraryFailure(gif_->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return Fail(GraphicsStatus::CorruptPicture, QStringLiteral("no image before the end of the file"));
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *extension = nullptr;
            if (DGifGetExtension(gif_, &code, &extension) == GIF_ERROR)
                return LibraryFailure(gif_->Error);
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = TransparentIndex(extension);
            // The remaining sub-blocks are read to the end, so the stream stands at the next
            // record.
            while (extension) {
                if (DGifGetExtensionNext(gif_, &extension) == GIF_ERROR)
                    return LibraryFailure(gif_->Error);
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
    }
    if (DGifGetImageDesc(gif_) == GIF_ERROR)
        return LibraryFailure(gif_->Error);
    // giflib reads the frame's descriptor, its colour table and lastly its LZW code size.
    const int codeSize = input_.last;

    const GifImageDesc &frame = gif_->Image;
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;
    if (frame.Width <= 0 || frame.Height <= 0) {
        return Fail(GraphicsStatus::CorruptPicture,
                    QStringLiteral("its first frame is %1 x %2").arg(frame.Width).arg(frame.Height));
    }
    // Indices past the colour table are drawn black.
    std::vector<quint32> colors(256, 0xFF000000u);
    if (map) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType &c = map->Colors[i];
            colors[std::size_t(i)] = 0xFF000000u | (quint32(c.Red) << 16) | (quint32(c.Green) << 8) | c.Blue;
        }
    } else {
        // Indices are bytes: a code size past 8 counts as 8 bits; one of 0 as 1 bit.
        const quint32 top = (1u << std::clamp(codeSize, 1, 8)) - 1;
        for (quint32 i = 0; i <= top; ++i) {
            const quint32 grey = i * 255 / top;
            colors[i] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    // The transparent index becomes fully zero, which is clear black.
    if (transparent >= 0)
        colors[std::size_t(transparent)] = 0;

    // The frame as stored, and the part of it that lies on the screen.
    const qint64 frameWidth = frame.Width;
    const qint64 frameHeight = frame.Height;
    // Offsets past the screen are clamped. A frame starting at the right edge gets a shownWidth of
    // 0 and draws nothing.
    const int left = std::min(frame.Left, screen.width());
    const int top = std::min(frame.Top, screen.height());
    const int shownWidth = int(std::min<qint64>(frameWidth, screen.width() - left));

    std::vector<GifPixelType> indices;
    std::vector<int> order;
    std::optional<WholePictureMemory> held;
    // Interlaced rows arrive out of order, so the whole frame's indices are read first. The size
    // check comes before anything that large is allocated.
    if (frame.Interlace) {
        if (!IsBitmapSizeAllowed(frameWidth, frameHeight)) {
            return Fail(GraphicsStatus::PictureTooLarge,
                        QStringLiteral("an interlaced frame of %1 x %2, too large to be held whole")
                            .arg(frameWidth)
                            .arg(frameHeight));
        }
        held.emplace(frameWidth * frameHeight);
        indices.assign(std::size_t(frameWidth * frameHeight), 0);
        order = InterlacedRowOrder(int(frameHeight));
        for (int row : order) {
            if (DGifGetLine(gif_, indices.data() + frameWidth * row, int(frameWidth)) == GIF_ERROR)
                return LibraryFailure(gif_->Error);
        }
    } else {
        indices.assign(std::size_t(frameWidth), 0);
    }

    // The output is the size of the screen; the frame is placed at left and top, and everything
    // else stays transparent.
    const GraphicsStatus begun = rows.Begin(screen, RowFormat::Argb32, ColorProfile());
    if (begun != GraphicsStatus::Ok)
        return begun;
    std::vector<quint32> line(std::size_t(screen.width()), 0u);
    for (qint64 y = 0; y < screen.height(); ++y) {
        std::fill(line.begin(), line.end(), 0u);
        const qint64 frameRow = y - top;
        if (frameRow >= 0 && frameRow < frameHeight) {
            const GifPixelType *source = indices.data();
            if (frame.Interlace) {
                source += frameWidth * frameRow;
            } else if (DGifGetLine(gif_, indices.data(), int(frameWidth)) == GIF_ERROR) {
                return LibraryFailure(gif_->Error);
            }
            for (int x = 0; x < shownWidth; ++x)
                line[std::size_t(left + x)] = colors[source[x]];
        }
        rows.AddRow(line.data());
    }
    // Rows of a frame that reach below the screen are still read, so that a cut file fails.
    if (!frame.Interlace) {
        for (qint64 row = screen.height() - top; row < frameHeight; ++row) {
            if (DGifGetLine(gif_, indices.data(), int(frameWidth)) == GIF_ERROR)
                return LibraryFailure(gif_->Error);
        }
    }
    return GraphicsStatus::Ok;
}
