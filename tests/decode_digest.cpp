// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, for each picture file named, a digest of its pixels decoded at its
// natural size and at a third, a fifth, a tenth and a twentieth of it (a JPEG's
// reads at full scale and at 1/2, 1/4 and 1/8), or the status of the read. Used
// to show that what a decoder produces depends on the file alone.
#include "graphics/Picture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {
QByteArray Digest(const QString &path, int divisor)
{
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok)
        return "status " + QByteArray::number(StatusCode(picture.Status()));
    const QSize natural(picture.Width(), picture.Height());
    const QSize size(std::max(1, natural.width() / divisor), std::max(1, natural.height() / divisor));
    const GraphicsStatus status = picture.Decode(size);
    if (status != GraphicsStatus::Ok)
        return "status " + QByteArray::number(StatusCode(status));
    const QImage &pixels = picture.Pixels();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.width() * 4));
    return QByteArray::number(pixels.format()) + " " + hash.result().toHex();
}
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList paths = application.arguments().mid(1);
    for (const QString &path : paths) {
        for (int divisor : {1, 3, 5, 10, 20})
            std::printf("%s %d %s\n", qPrintable(path), divisor, Digest(path, divisor).constData());
    }
    return 0;
}
