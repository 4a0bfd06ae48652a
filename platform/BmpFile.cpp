#include "platform/BmpFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    // Encoded in memory first, so that every byte's write can be checked before the file replaces the old one.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "bmp").write(picture))
        return GraphicsStatus::WriteFailed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return GraphicsStatus::WriteFailed;
    }
    return file.commit() ? GraphicsStatus::Ok : GraphicsStatus::WriteFailed;
}
