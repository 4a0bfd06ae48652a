// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/BorderList.h"

#include "engine/TextFileLines.h"

QList<BorderEntry> ReadBorderList(const QStringList &folders)
{
    QList<BorderEntry> entries;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const auto lines = ReadTextFileLines(folder + QStringLiteral("/bk.ini"));
        for (const QString &line : lines.value_or(QStringList()))
            entries.append({line, folder});
    }
    return entries;
}

QString BorderPath(const QString &borderFolder, const QString &entry)
{
    return borderFolder + QLatin1Char('/') + entry + QStringLiteral(".png");
}
