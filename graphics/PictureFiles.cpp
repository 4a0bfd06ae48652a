#include "graphics/PictureFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {
// quality -1 leaves the format's own default.
GraphicsStatus WritePictureFile(const QImage &picture, const QString &path, const char *format, int quality)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    // The whole file is encoded first, so that every write below is one whose
    // result is seen: a write error inside the save file's own commit goes unreported.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(picture))
        return GraphicsStatus::WriteFailed;

    // An unfinished save file is removed when it goes out of scope, and the earlier file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return GraphicsStatus::WriteFailed;
    return file.commit() ? GraphicsStatus::Ok : GraphicsStatus::WriteFailed;
}
}

GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality)
{
    return WritePictureFile(picture, path, "jpeg", quality);
}

GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path)
{
    return WritePictureFile(picture, path, "bmp", -1);
}
