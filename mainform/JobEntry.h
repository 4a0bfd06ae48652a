// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// A job-list entry holds its picture's path as the file system's bytes
// (graphics/FileNames.h) in its data; its text is only for the eye, with
// U+FFFD for a byte that is not UTF-8, so two entries may read alike.

// Appends an entry for each of paths, in their order, in one insertion.
void AppendJobEntries(QListWidget &list, const QStringList &paths);

// The picture's path of an entry. An entry made from a text alone (the list's
// own addItem) is the path of that text.
QString JobEntryPath(const QListWidgetItem &entry);
