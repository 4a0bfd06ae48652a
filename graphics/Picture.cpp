// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Picture.h"

#include "graphics/DecodeLog.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/decode/ExifOrientation.h"
#include "graphics/decode/PictureDecoder.h"
#include "graphics/decode/PixelRows.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/PixelLimits.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <new>

namespace {
// A picture file as the decoders read it: through a reader that fails once the
// decode it serves is cancelled, so that a decoder stops at its next read, as at
// a cut file, whether it is in its rows or still in a progressive file's scans.
struct CancellableRead
{
    int fd;
    const std::atomic<bool> *cancelled = nullptr;
};

ssize_t ReadFile(void *cookie, char *buffer, size_t size)
{
    auto *read = static_cast<CancellableRead *>(cookie);
    if (read->cancelled && read->cancelled->load()) {
        errno = ECANCELED;
        return -1;
    }
    ssize_t got;
    do {
        got = ::read(read->fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

int SeekFile(void *cookie, off64_t *offset, int whence)
{
    const off_t position = ::lseek(static_cast<CancellableRead *>(cookie)->fd, *offset, whence);
    if (position < 0)
        return -1;
    *offset = position;
    return 0;
}

int CloseFile(void *cookie)
{
    auto *read = static_cast<CancellableRead *>(cookie);
    const int closed = ::close(read->fd);
    delete read;
    return closed;
}

// Opens path for reading through CancellableRead; cancelled is where its flag goes.
FilePointer OpenCancellable(const QByteArray &path, const std::atomic<bool> **&cancelled)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto *read = new CancellableRead{fd};
    FilePointer file(fopencookie(read, "rb", cookie_io_functions_t{ReadFile, nullptr, SeekFile, CloseFile}));
    if (!file) {
        const int error = errno;
        CloseFile(read);
        errno = error;
        return nullptr;
    }
    cancelled = &read->cancelled;
    return file;
}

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

// A file a decoder took and failed on: the status the user sees says what, why says where.
void LogFailure(const QString &path, GraphicsStatus status, const QString &why)
{
    if (why.isEmpty())
        qCInfo(lcDecode, "%s: status %d", qUtf8Printable(path), StatusCode(status));
    else
        qCInfo(lcDecode, "%s: status %d: %s", qUtf8Printable(path), StatusCode(status), qUtf8Printable(why));
}
}

Picture::Picture() : status_(GraphicsStatus::FileNotFound) {}
Picture::Picture(Picture &&) noexcept = default;
Picture &Picture::operator=(Picture &&) noexcept = default;
Picture::~Picture() = default;

Picture Picture::Load(const QString &path)
{
    Picture picture;
    const PathStatus info = StatusOf(path);
    if (!info.exists) {
        picture.status_ = GraphicsStatus::FileNotFound;
        return picture;
    }
    if (!info.file || !info.readable) {
        picture.status_ = GraphicsStatus::CannotOpen;
        return picture;
    }
    const std::atomic<bool> **cancelled = nullptr;
    FilePointer file = OpenCancellable(PathBytes(path), cancelled);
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
        LogFailure(path, read, decoder->Failure());
        return picture;
    }
    if (header.stored.width() <= 0 || header.stored.height() <= 0) {
        picture.status_ = GraphicsStatus::CorruptPicture;
        const QString why = QStringLiteral("a size of %1 x %2");
        LogFailure(path, picture.status_, why.arg(header.stored.width()).arg(header.stored.height()));
        return picture;
    }
    // Nothing larger is read, even shrinking: a few bytes of header can claim any size.
    if (header.stored.width() > MaxBitmapSide || header.stored.height() > MaxBitmapSide) {
        picture.status_ = GraphicsStatus::PictureTooLarge;
        const QString why = QStringLiteral("%1 x %2, more than %3 pixels a side");
        LogFailure(path, picture.status_,
                   why.arg(header.stored.width()).arg(header.stored.height()).arg(MaxBitmapSide));
        return picture;
    }

    picture.path_ = path;
    picture.decoder_ = std::move(decoder);
    picture.cancelled_ = cancelled;
    picture.orientation_ = header.orientation;
    picture.metadata_ = std::move(header.metadata);
    picture.size_ = UprightSize(header.stored, header.orientation);
    picture.status_ = GraphicsStatus::Ok;
    return picture;
}

GraphicsStatus Picture::Decode(const QSize &size, const std::atomic<bool> *cancelled)
{
    if (status_ != GraphicsStatus::Ok)
        return status_;
    if (!IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::InvalidSize;
    if (!decoder_) // decoded before: a picture is read from its file once
        return pixels_.size() == size ? GraphicsStatus::Ok : GraphicsStatus::InvalidSize;

    // Decoded in the stored orientation, shrunk on the way where it shrinks; turned upright after.
    QImage image;
    *cancelled_ = cancelled;
    GraphicsStatus status = UnlessMemoryFails([&] {
        PixelRows rows(SwapsSides(orientation_) ? size.transposed() : size);
        const GraphicsStatus decoded = decoder_->Decode(rows);
        return decoded == GraphicsStatus::Ok ? rows.Finish(image) : decoded;
    });
    // A cancelled read fails at a file that is whole: nothing in it to diagnose.
    if (cancelled && cancelled->load())
        status = GraphicsStatus::Cancelled;
    else if (status != GraphicsStatus::Ok)
        LogFailure(path_, status, decoder_->Failure());
    decoder_.reset(); // and the file with it
    cancelled_ = nullptr;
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
    if (image.isNull()) {
        LogFailure(path_, GraphicsStatus::OutOfMemory,
                   QStringLiteral("no memory to scale it to %1 x %2").arg(size.width()).arg(size.height()));
        return GraphicsStatus::OutOfMemory;
    }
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
