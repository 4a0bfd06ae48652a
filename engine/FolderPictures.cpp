// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FolderPictures.h"

#include <QDir>
#include <QFileInfo>

bool HasPictureExtension(const QString &text)
{
    const QString ending = text.right(3).toLower();
    return ending == QLatin1String("jpg") || ending == QLatin1String("bmp") || ending == QLatin1String("gif") ||
           ending == QLatin1String("png");
}

QStringList PicturesAmong(const QStringList &paths)
{
    QStringList pictures;
    for (const QString &path : paths) {
        if (HasPictureExtension(path))
            pictures.append(path);
    }
    return pictures;
}

QString EntryPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QStringList FolderPictures(const QString &folder)
{
    QStringList pictures;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        if (HasPictureExtension(name))
            pictures << EntryPath(folder, name);
    }
    return pictures;
}

QStringList FolderPicturesRecursive(const QString &folder, const QString &skipped)
{
    QStringList pictures = FolderPictures(folder);
    const QString skippedTarget = QFileInfo(skipped).canonicalFilePath();
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        const QString sub = EntryPath(folder, name);
        if (!skippedTarget.isEmpty() && QFileInfo(sub).canonicalFilePath() == skippedTarget)
            continue;
        pictures << FolderPicturesRecursive(sub, skipped);
    }
    return pictures;
}
