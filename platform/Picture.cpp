#include "platform/Picture.h"

#include "platform/PixelLimits.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
// Qt's JPEG reader decodes with the accurate DCT and finishes a shrink with an
// area-averaging scale only when asked for a quality of 50 or more.
constexpr int HighDecodeQuality = 100;

// Enough for the largest allowed bitmap at 8 bytes a pixel (16-bit PNG).
constexpr int ReaderAllocationLimitMB = int(MaxBitmapPixels * 8 / (1024 * 1024));

GraphicsStatus StatusOfReadError(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return GraphicsStatus::FileNotFound;
    case QImageReader::DeviceError:
        return GraphicsStatus::CannotOpen;
    case QImageReader::UnsupportedFormatError:
        return GraphicsStatus::UnknownFormat;
    default:
        return GraphicsStatus::CorruptPicture;
    }
}

bool IsReadableFormat(const QByteArray &format)
{
    return format == "jpeg" || format == "png" || format == "gif" || format == "bmp";
}

// The size a JPEG is decoded at on its way to target. libjpeg shrinks by 1/2,
// 1/4 or 1/8 while it decodes, at little cost; the scale is chosen so that at
// least twice the target is left, and the area-averaging shrink that finishes
// the job then has enough pixels to average. Asked for this size, Qt's reader
// picks the same scale.
QSize JpegDecodeSize(const QSize &natural, const QSize &target)
{
    for (int denominator : {8, 4, 2}) {
        const QSize shrunk(natural.width() / denominator, natural.height() / denominator);
        if (shrunk.width() >= 2 * target.width() && shrunk.height() >= 2 * target.height())
            return shrunk;
    }
    return natural;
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

    // Set once: pictures are read on several threads.
    static const bool limitSet = (QImageReader::setAllocationLimit(ReaderAllocationLimitMB), true);
    Q_UNUSED(limitSet);
    auto reader = std::make_unique<QImageReader>(path);
    reader->setDecideFormatFromContent(true);
    reader->setQuality(HighDecodeQuality);
    const QByteArray format = reader->format();
    if (!IsReadableFormat(format)) {
        picture.status_ = format.isEmpty() ? StatusOfReadError(reader->error()) : GraphicsStatus::UnknownFormat;
        return picture;
    }
    const QSize size = reader->size();
    if (size.width() <= 0 || size.height() <= 0) {
        picture.status_ = GraphicsStatus::CorruptPicture;
        return picture;
    }

    picture.reader_ = std::move(reader);
    picture.jpeg_ = format == "jpeg";
    picture.size_ = size;
    picture.status_ = GraphicsStatus::Ok;
    return picture;
}

GraphicsStatus Picture::Decode(const QSize &size)
{
    if (status_ != GraphicsStatus::Ok)
        return status_;
    if (!IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::InvalidSize;
    if (!reader_) // decoded before: a picture is read from its file once
        return pixels_.size() == size ? GraphicsStatus::Ok : GraphicsStatus::InvalidSize;

    // Refuse before decoding what would not fit: a few bytes of header can claim any size.
    const QSize decoded = jpeg_ ? JpegDecodeSize(size_, size) : size_;
    if (!IsBitmapSizeAllowed(decoded.width(), decoded.height()))
        return GraphicsStatus::PictureTooLarge;

    // Readers without a shrinking decode of their own scale after reading, area-averaging too.
    const QSize requested = jpeg_ ? decoded : size;
    if (requested != size_)
        reader_->setScaledSize(requested);
    QImage image = reader_->read();
    const GraphicsStatus readStatus = StatusOfReadError(reader_->error());
    reader_.reset();
    if (image.isNull()) {
        status_ = readStatus;
        return status_;
    }

    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return GraphicsStatus::OutOfMemory;
    pixels_ = std::move(image);
    return GraphicsStatus::Ok;
}

QImage Picture::ReadStretched(const QString &path, const QSize &size)
{
    Picture picture = Load(path);
    return picture.Decode(size) == GraphicsStatus::Ok ? picture.Pixels() : QImage();
}
