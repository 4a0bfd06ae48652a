#include "graphics/Picture.h"

#include "graphics/decode/ExifOrientation.h"
#include "graphics/decode/PictureDecoder.h"
#include "graphics/decode/PixelRows.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/PixelLimits.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {
// The decoders allocate what the file's sizes ask for: an allocation that
// fails ends that read, as a failure to read it, not the program.
template <class Step>
GraphicsStatus UnlessMemoryFails(Step step)
{
    try {
        return step();
    } catch (const std::bad_alloc &) {
        return GraphicsStatus::OutOfMemory;
    }
}
}

Picture::Picture() : status_(GraphicsStatus::FileNotFound) {}
Picture::Picture(Picture &&) noexcept = default;
Picture &Picture::operator=(Picture &&) noexcept = default;
Picture::~Picture() = default;

Picture Picture::Load(const QString &path)
{
    Picture picture;
    const QFileInfo info(path);
    if (!info.exists()) {
        picture.status_ = GraphicsStatus::FileNotFound;
        return picture;
    }
    if (!info.isFile() || !info.isReadable()) {
        picture.status_ = GraphicsStatus::CannotOpen;
        return picture;
    }
    FilePointer file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file) {
        picture.status_ = errno == ENOENT ? GraphicsStatus::FileNotFound : GraphicsStatus::CannotOpen;
        return picture;
    }
    std::unique_ptr<PictureDecoder> decoder = DecoderFor(std::move(file));
    if (!decoder) {
        picture.status_ = GraphicsStatus::UnknownFormat;
        return picture;
    }
    PictureHeader header;
    const GraphicsStatus read = UnlessMemoryFails([&] { return decoder->ReadHeader(header); });
    if (read != GraphicsStatus::Ok) {
        picture.status_ = read;
        return picture;
    }
    if (header.stored.width() <= 0 || header.stored.height() <= 0) {
        picture.status_ = GraphicsStatus::CorruptPicture;
        return picture;
    }
    // Nothing larger is read, even shrinking: a few bytes of header can claim any size.
    if (header.stored.width() > MaxBitmapSide || header.stored.height() > MaxBitmapSide) {
        picture.status_ = GraphicsStatus::PictureTooLarge;
        return picture;
    }

    picture.decoder_ = std::move(decoder);
    picture.orientation_ = header.orientation;
    picture.size_ = UprightSize(header.stored, header.orientation);
    picture.status_ = GraphicsStatus::Ok;
    return picture;
}

GraphicsStatus Picture::Decode(const QSize &size)
{
    if (status_ != GraphicsStatus::Ok)
        return status_;
    if (!IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::InvalidSize;
    if (!decoder_) // decoded before: a picture is read from its file once
        return pixels_.size() == size ? GraphicsStatus::Ok : GraphicsStatus::InvalidSize;

    // Decoded in the stored orientation, shrunk on the way where it shrinks; turned upright after.
    QImage image;
    GraphicsStatus status = UnlessMemoryFails([&] {
        PixelRows rows(SwapsSides(orientation_) ? size.transposed() : size);
        const GraphicsStatus decoded = decoder_->Decode(rows);
        return decoded == GraphicsStatus::Ok ? rows.Finish(image) : decoded;
    });
    decoder_.reset();
    if (status != GraphicsStatus::Ok) {
        // A read that failed leaves the picture unreadable; a refused size is the caller's to change.
        if (status != GraphicsStatus::PictureTooLarge && status != GraphicsStatus::OutOfMemory)
            status_ = status;
        return status;
    }

    image = TurnUpright(std::move(image), orientation_);
    // Enlarging, or shrinking in one direction only, is left to Qt's smooth scaling.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return GraphicsStatus::OutOfMemory;
    pixels_ = std::move(image);
    return GraphicsStatus::Ok;
}

GraphicsStatus Picture::DecodeWhole()
{
    const qint64 width = size_.width();
    const qint64 height = size_.height();
    // Nothing is held for a picture decoded before, nor for a size Decode refuses before reading.
    const bool reads = decoder_ && IsBitmapSizeAllowed(width, height);
    const WholePictureMemory held(reads ? width * height * 4 : 0);
    return Decode(size_);
}

QImage Picture::ReadStretched(const QString &path, const QSize &size)
{
    Picture picture = Load(path);
    return picture.Decode(size) == GraphicsStatus::Ok ? picture.Pixels() : QImage();
}
