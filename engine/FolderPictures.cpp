// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FolderPictures.h"

#include "graphics/PathQueries.h"

// right(3) gives the whole text when it is shorter than three characters. "Photo.JPG" ends in
// "jpg" and passes, "x.jpeg" ends in "peg" and fails, and "jp" fails.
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
    // Only the names come back, so each one is joined to folder before it is listed.
    const QStringList names = FolderEntryNames(folder, FolderEntryKind::Files);
    for (const QString &name : names) {
        if (HasPictureExtension(name))
            pictures << EntryPath(folder, name);
    }
    return pictures;
}

QStringList FolderPicturesRecursive(const QString &folder, const QString &skipped)
{
    QStringList pictures = FolderPictures(folder);
    // The skipped path is resolved again on every level of the descent. When it resolves to an
    // empty text, no subfolder is left out.
    const QString skippedTarget = CanonicalPath(skipped);
    const QStringList names = FolderEntryNames(folder, FolderEntryKind::FoldersNotLinks);
    for (const QString &name : names) {
        const QString sub = EntryPath(folder, name);
        if (!skippedTarget.isEmpty() && CanonicalPath(sub) == skippedTarget)
            continue;
        // The whole subtree's pictures are appended before the next sibling is looked at, which
        // gives the depth-first order.
        pictures << FolderPicturesRecursive(sub, skipped);
    }
    return pictures;
}
