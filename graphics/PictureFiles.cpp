// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PictureFiles.h"

#include "graphics/DurableFile.h"
#include "graphics/JpegWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality, const JpegFileExtras &extras)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    DurableFile file(path);
    // On any early return from here on, Commit is never called.
    if (!file.Open())
        return GraphicsStatus::WriteFailed;
    const GraphicsStatus encoded = WriteJpeg(picture, quality, file, extras.segments);
    if (encoded != GraphicsStatus::Ok)
        return encoded;
    // The time is set before Commit, so it applies to the file that is committed.
    if (extras.modified)
        file.SetModificationTime(*extras.modified);
    return file.Commit() ? GraphicsStatus::Ok : GraphicsStatus::WriteFailed;
}

GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    // The whole BMP is encoded in memory first, so a failed encode returns before any file is
    // opened.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "bmp").write(picture))
        return GraphicsStatus::WriteFailed;
    DurableFile file(path);
    if (!file.Open() || !file.Write(bytes.constData(), bytes.size()))
        return GraphicsStatus::WriteFailed;
    // Every failure to write or commit comes back as WriteFailed.
    return file.Commit() ? GraphicsStatus::Ok : GraphicsStatus::WriteFailed;
}
