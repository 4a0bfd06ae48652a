// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/CurrentEntry.h"

#include "mainform/JobEntry.h"

#include <QListWidget>

CurrentEntry::CurrentEntry(QListWidget &list, QObject *parent) : QObject(parent), list_(list)
{
    connect(&list_, &QListWidget::itemSelectionChanged, this, &CurrentEntry::SelectionChanged);
}

int CurrentEntry::Row() const
{
    const QList<QListWidgetItem *> selected = list_.selectedItems();
    // The first selected item's row; an empty selection gives -1.
    return selected.isEmpty() ? -1 : list_.row(selected.first());
}

QString CurrentEntry::Path() const
{
    const int row = Row();
    return row < 0 ? QString() : JobEntryPath(*list_.item(row));
}

void CurrentEntry::Select(int row)
{
    list_.setCurrentRow(row);
}

void CurrentEntry::SelectionChanged()
{
    const int row = Row();
    // The persistent index is invalid once its entry is removed, so a new entry at the same row
    // differs from last_ and fires Changed.
    const QModelIndex now = row < 0 ? QModelIndex() : list_.model()->index(row, 0);
    if (now == last_)
        return;
    last_ = now;
    // Losing the selection still resets last_, so reselecting the same entry later fires again.
    if (row >= 0)
        emit Changed(row);
}
