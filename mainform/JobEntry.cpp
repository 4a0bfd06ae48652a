// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/JobEntry.h"

#include "graphics/FileNames.h"

#include <QListWidget>

namespace {
// The role of an entry's data that holds its path's bytes.
constexpr int PathBytesRole = Qt::UserRole;
}

void AppendJobEntries(QListWidget &list, const QStringList &paths)
{
    QStringList shown;
    shown.reserve(paths.size());
    for (const QString &path : paths)
        shown.append(ShownPath(path));
    // The new entries start at the old count, so after addItems the entry at first + at pairs with
    // paths[at].
    const int first = list.count();
    list.addItems(shown);
    for (int at = 0; at < paths.size(); ++at)
        list.item(first + at)->setData(PathBytesRole, PathBytes(paths[at]));
}

QString JobEntryPath(const QListWidgetItem &entry)
{
    // An entry whose bytes were set, even to none, holds valid data and is decoded from them.
    const QVariant bytes = entry.data(PathBytesRole);
    return bytes.isValid() ? PathFromBytes(bytes.toByteArray()) : entry.text();
}
