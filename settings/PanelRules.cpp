// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PanelRules.h"

#include <QList>

QString OutputFolderDisplay(const QString &path)
{
    constexpr qsizetype WholeUpTo = 90;
    constexpr qsizetype Tail = 50;
    // Counted in characters, not UTF-16 units, so that no character is cut in half.
    const QList<uint> characters = path.toUcs4();
    if (characters.size() <= WholeUpTo)
        return path;
    return QStringLiteral("/...") +
           QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + characters.size() - Tail,
                             Tail);
}
