// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The chooser's file list: the names of the ordinary, not hidden files of
// folder that match one of the ";"-separated patterns in any letter case, in
// name order without regard to letter case. The names keep their bytes
// (graphics/FileNames.h).
QStringList ListFiles(const QString &folder, const QString &pattern);

// The first free name for a new folder in folder: 新建文件夹, then
// 新建文件夹( 2), 新建文件夹( 3)... A file of that name counts as taken.
// Empty when every name up to 新建文件夹( 32767) is taken.
QString NewFolderPath(const QString &folder);
