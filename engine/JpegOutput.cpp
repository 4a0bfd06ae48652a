// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/JpegOutput.h"

#include "graphics/PathQueries.h"
#include "graphics/Picture.h"

#include <unistd.h>

QString OutputFileName(const QString &folder, const QString &prefix, int number, int digits)
{
    // For folder "/out", prefix "QZPic", number 7 and 4 digits, this gives "/out/QZPic0007.jpg".
    // Digits is only a minimum, so 12345 gives "QZPic12345.jpg".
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
    // A file that cannot be opened, or that does not start with the bytes FF D8, is turned down
    // before any decoder runs.
    const int descriptor = OpenForReading(path);
    if (descriptor < 0)
        return false;
    unsigned char start[2] = {};
    const bool jpeg = ::read(descriptor, start, 2) == 2 && start[0] == 0xFF && start[1] == 0xD8;
    ::close(descriptor);
    if (!jpeg)
        return false;
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok)
        return false;
    // The smallest size still reads every scan of the file, where a cut shows.
    return picture.Decode(QSize(qMax(1, picture.Width() / 8), qMax(1, picture.Height() / 8))) == GraphicsStatus::Ok;
}
