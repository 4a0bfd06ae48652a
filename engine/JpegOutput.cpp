// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/JpegOutput.h"

#include "graphics/Picture.h"

#include <QFile>

QString OutputFileName(const QString &folder, const QString &prefix, int number, int digits)
{
    return folder + QLatin1Char('/') + prefix + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')) +
           QStringLiteral(".jpg");
}

bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality)
{
    return WriteJpegFile(picture, path, quality) == GraphicsStatus::Ok;
}

bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality, const JpegFileExtras &extras)
{
    return WriteJpegFile(picture, path, quality, extras) == GraphicsStatus::Ok;
}

bool IsWholeJpeg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(2).startsWith("\xFF\xD8"))
        return false;
    file.close();
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok)
        return false;
    // The smallest size still reads every scan of the file, where a cut shows.
    return picture.Decode(QSize(qMax(1, picture.Width() / 8), qMax(1, picture.Height() / 8))) == GraphicsStatus::Ok;
}
