/*
 * Encodes straight into a QSaveFile's temporary file and commits it only when the JPEG writer
 * reports success. A null picture is refused before any file is opened.
 */
#include "platform/JpegFile.h"

#include <QImageWriter>
#include <QSaveFile>

GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality)
{
    if (picture.isNull())
        return GraphicsStatus::InvalidSize;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return GraphicsStatus::WriteFailed;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        // Discards the temporary file, so the earlier file keeps its place.
        file.cancelWriting();
        return GraphicsStatus::WriteFailed;
    }
    return file.commit() ? GraphicsStatus::Ok : GraphicsStatus::WriteFailed;
}
