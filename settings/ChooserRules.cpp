// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ChooserRules.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int LastFolderNumber = 32767;
}

QStringList ListFiles(const QString &folder, const QString &pattern)
{
    QDir dir(folder);
    dir.setNameFilters(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

QString NewFolderPath(const QString &folder)
{
    // At the root the folder already ends in the separator.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (int number = 1; number <= LastFolderNumber; ++number) {
        const QString candidate =
            number == 1 ? base + QStringLiteral("新建文件夹") : base + QStringLiteral("新建文件夹( %1)").arg(number);
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
    return QString();
}
