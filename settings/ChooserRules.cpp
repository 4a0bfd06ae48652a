// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ChooserRules.h"

#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

#include <QList>
#include <QRegularExpression>

namespace {
constexpr int LastFolderNumber = 32767;
}

QStringList ListFiles(const QString &folder, const QString &pattern)
{
    QList<QRegularExpression> patterns;
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns.append(QRegularExpression::fromWildcard(part, Qt::CaseInsensitive));
    QStringList files;
    for (const QString &name : FolderEntryNames(folder, FolderEntryKind::Files)) {
        // Matched as shown: a byte that is not UTF-8 is no text a pattern can match, and
        // the matcher refuses such a name outright.
        const QString shown = ShownPath(name);
        for (const QRegularExpression &matcher : patterns) {
            if (matcher.match(shown).hasMatch()) {
                files.append(name);
                break;
            }
        }
    }
    return files;
}

QString NewFolderPath(const QString &folder)
{
    // At the root the folder already ends in the separator.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (int number = 1; number <= LastFolderNumber; ++number) {
        const QString candidate =
            number == 1 ? base + QStringLiteral("新建文件夹") : base + QStringLiteral("新建文件夹( %1)").arg(number);
        if (!NameTaken(candidate))
            return candidate;
    }
    return QString();
}
