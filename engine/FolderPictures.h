// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// True when the last three characters of text, in any letter case, are
// jpg, bmp, gif or png. No dot is needed: "notjpg" passes.
bool HasPictureExtension(const QString &text);

// The paths among paths that pass HasPictureExtension, in their order.
QStringList PicturesAmong(const QStringList &paths);

// folder + "/" + name, joined as they are: at the root "/" the path holds a
// doubled separator, and it is still opened through that text.
QString EntryPath(const QString &folder, const QString &name);

// The pictures of a folder as "添加文件夹" adds them: its files (hidden ones
// left out) whose names pass HasPictureExtension, by name in any letter case.
QStringList FolderPictures(const QString &folder);

// The same for a folder and its subfolders, depth first: a folder's own
// pictures, then each subfolder's in name order. Folders reached through a
// symbolic link are not entered, and neither is the folder skipped (with links resolved).
QStringList FolderPicturesRecursive(const QString &folder, const QString &skipped);
