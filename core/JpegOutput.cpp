/*
 * Names and writes the numbered JPEG files of a batch.
 */
#include "core/JpegOutput.h"

#include "platform/PictureFiles.h"

QString OutputFileName(const QString &folder, const QString &prefix, int index)
{
    // Folder "out", prefix "QZPic" and index 7 give "out/QZPic0007.jpg".
    return folder + QLatin1Char('/') + prefix + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')) +
           QStringLiteral(".jpg");
}

bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality)
{
    return WriteJpegFile(picture, path, quality) == GraphicsStatus::Ok;
}
