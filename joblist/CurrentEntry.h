// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QListWidget;

// The job list's current entry: its selected entry, and nothing else. Changed
// fires once each time the selection moves to another entry — picked by the
// user, chosen by the neighbour rule after a removal, or stepped to by the
// viewer — and never when the list is cleared or the selection merely lost.
class CurrentEntry : public QObject
{
    Q_OBJECT

public:
    CurrentEntry(QListWidget &list, QObject *parent);

    // The current entry's row, or -1 when no entry is selected.
    int Row() const;
    // The current entry's picture's path, or an empty text.
    QString Path() const;
    // Makes the entry at row current, as a click on it would.
    void Select(int row);

signals:
    void Changed(int row);

private:
    void SelectionChanged();

    QListWidget &list_;
    // An entry that is removed invalidates it, so that an entry made later
    // never counts as the one that was current.
    QPersistentModelIndex last_;
};
