// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The border list's entry that draws no border.
inline const QString NoBorderEntry = QStringLiteral("无边框");

// One border of the list, and the bk/ folder whose list holds it.
struct BorderEntry
{
    QString name; // the line as the list shows it
    QString folder;
    QString fileName; // the line's own bytes (graphics/FileNames.h): name itself in a UTF-8 list
};

// The entries of bk.ini in each of the bk/ folders, in folder order; a folder
// without a readable list adds nothing.
QList<BorderEntry> ReadBorderList(const QStringList &folders);

// The border picture of a border-list entry: <entry>.png in the bk/ folder whose list
// holds the entry. The path is only built here; whether it loads is the composer's business.
QString BorderPath(const QString &borderFolder, const QString &entry);

// The border picture of an entry. A list that is not UTF-8 names it by the line's own
// bytes when a picture of that name is there (list and pictures unpacked together from
// an archive made on Chinese Windows), else by its shown name (pictures renamed to UTF-8
// while the list kept its code page), which is also the path when neither is there.
QString BorderPicturePath(const BorderEntry &entry);
