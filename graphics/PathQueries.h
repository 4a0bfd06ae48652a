// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <ctime>

// What the file system says of a path, by its bytes (graphics/FileNames.h);
// links are followed.
struct PathStatus
{
    bool exists = false;
    bool folder = false;
    bool file = false;     // a regular file
    bool readable = false; // by this process
    qint64 size = 0;
    timespec modified = {};
    quint64 device = 0;
    quint64 inode = 0;
};

PathStatus StatusOf(const QString &path);

enum class FolderEntryKind { Files, Folders, FoldersNotLinks };

// The names in a folder of one kind, hidden ones (a leading dot) left out, by
// name in any letter case; nothing when it cannot be listed. Links count as
// what they lead to, and a link that leads nowhere counts as neither.
QStringList FolderEntryNames(const QString &folder, FolderEntryKind kind);

// The absolute path with links resolved; empty when the path is not there.
QString CanonicalPath(const QString &path);

// The process's current folder; empty when it cannot be found.
QString CurrentFolder();

// path made absolute from the current folder and cleaned ("." and ".." and doubled
// separators gone) on the text alone, as QFileInfo::absoluteFilePath would.
QString AbsolutePath(const QString &path);

// A descriptor open for reading (closed on exec), or -1 with errno set.
int OpenForReading(const QString &path);

// Makes the folder and the folders above it that are missing; true when it is there.
bool MakeFolders(const QString &path);

// True when path is a folder this process can list and enter.
bool CanEnterFolder(const QString &path);

// True when anything has this name, a link that leads nowhere included.
bool NameTaken(const QString &path);

// Makes one folder in a parent that is there; false when it was not made (the
// name is taken, or the parent is missing or closed).
bool MakeFolder(const QString &path);
