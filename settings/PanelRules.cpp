// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PanelRules.h"

#include "graphics/FileNames.h"

#include <QList>

QString OutputFolderDisplay(const QString &path)
{
    constexpr qsizetype WholeUpTo = 90;
    constexpr qsizetype Tail = 50;
    // Counted in characters, not UTF-16 units, so that no character is cut in half.
    const QString shown = ShownPath(path);
    const QList<uint> characters = shown.toUcs4();
    if (characters.size() <= WholeUpTo)
        return shown;
    return QStringLiteral("/...") +
           QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + characters.size() - Tail,
                             Tail);
}
