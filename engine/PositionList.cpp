// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PositionList.h"

std::optional<int> PositionIndexOf(const QString &name)
{
    static const QStringList english = {QStringLiteral("bottom-right"), QStringLiteral("bottom-left"),
                                        QStringLiteral("top-left"), QStringLiteral("top-right"),
                                        QStringLiteral("center")};
    // The list entries are searched before the English names, and both share the index order, so
    // "居中" and "center" both give 4. Matching is exact: "Center" gives none.
    for (const QStringList *names : {&PositionNames, &english}) {
        const int index = names->indexOf(name);
        if (index >= 0)
            return index;
    }
    return std::nullopt;
}
