// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/BorderList.h"

#include "engine/TextFileLines.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

QList<BorderEntry> ReadBorderList(const QStringList &folders)
{
    QList<BorderEntry> entries;
    // Empty folder entries, such as a user folder that does not exist, are skipped.
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        // Each folder's list is its bk.ini; a file that cannot be read adds no lines, through the
        // empty fallback.
        const auto lines = ReadTextFileLines(folder + QStringLiteral("/bk.ini"));
        for (const TextFileLine &line : lines.value_or(QList<TextFileLine>()))
            entries.append({line.text, folder, PathFromBytes(line.bytes)});
    }
    return entries;
}

QString BorderPath(const QString &borderFolder, const QString &entry)
{
    return borderFolder + QLatin1Char('/') + entry + QStringLiteral(".png");
}

QString BorderPicturePath(const BorderEntry &entry)
{
    const QString byBytes = BorderPath(entry.folder, entry.fileName);
    // The byte-named path is tried only when it differs from the shown name and exists on disk;
    // otherwise the shown name is used.
    if (entry.fileName != entry.name && StatusOf(byBytes).exists)
        return byBytes;
    return BorderPath(entry.folder, entry.name);
}
