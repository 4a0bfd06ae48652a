// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QListWidget;

// The chooser's folder list: the open folder with the folders above it and,
// below it, its sub-folders in name order. A double click opens a folder; a
// single click only highlights it. An entry shows its name with U+FFFD for
// bytes that are not UTF-8 and keeps its whole path (graphics/FileNames.h).
class FolderList : public QObject
{
    Q_OBJECT

public:
    FolderList(QListWidget &view, QObject *parent);

    const QString &Path() const { return path_; }

    // Opens path and lists it. False, with the list left as it was, when the
    // folder cannot be listed.
    bool Open(const QString &path);

signals:
    // The open folder changed, by the user or by code.
    void Changed(const QString &path);

private:
    void Fill();

    QListWidget &view_;
    QString path_;
};
