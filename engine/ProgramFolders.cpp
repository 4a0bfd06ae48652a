// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString OutputFolderName = QStringLiteral("图片输出");
const QString TempBitmapName = QStringLiteral("temp.bmp");
}

UserFolders StandardUserFolders()
{
    UserFolders user;
    user.cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    user.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The Pictures location may come back empty, and the home folder is used then.
    if (user.pictures.isEmpty())
        user.pictures = QDir::homePath();
    user.appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return user;
}

ProgramFolders PortableFolders(const QString &executableFolder)
{
    ProgramFolders folders;
    folders.data = executableFolder;
    // Everything is joined beside the executable. userBorders stays empty, so only the shipped bk/
    // is listed.
    folders.defaultOutput = executableFolder + QLatin1Char('/') + OutputFolderName;
    folders.tempBitmap = executableFolder + QLatin1Char('/') + TempBitmapName;
    folders.chooserStart = executableFolder;
    return folders;
}

ProgramFolders LocateProgramFolders(const QString &executableFolder, const UserFolders &user)
{
    // Only a folder named bk counts; a plain file of that name leaves the program installed.
    if (QFileInfo(executableFolder + QStringLiteral("/bk")).isDir())
        return PortableFolders(executableFolder);

    ProgramFolders folders;
    folders.installed = true;
    // cleanPath resolves the "..": "/usr/bin" becomes "/usr/share/imbrivo".
    folders.data = QDir::cleanPath(executableFolder + QStringLiteral("/../share/imbrivo"));
    folders.userBorders = user.appData + QStringLiteral("/bk");
    folders.defaultOutput = user.pictures + QLatin1Char('/') + OutputFolderName;
    // The bitmap handed to the viewer goes into the cache folder, which MakeUserFolders creates
    // beside it.
    folders.tempBitmap = user.cache + QLatin1Char('/') + TempBitmapName;
    // The install's data folder holds only borders; the user's pictures are where a chooser should start.
    folders.chooserStart = user.pictures;
    return folders;
}

bool MakeUserFolders(const ProgramFolders &folders)
{
    // A portable program returns true without touching the disk.
    if (!folders.installed)
        return true;
    // Both folders are attempted before the results are combined, so a failure of the first does
    // not skip the second. The user's bk/ is not made here.
    const bool output = QDir().mkpath(folders.defaultOutput);
    const bool cache = QDir().mkpath(QFileInfo(folders.tempBitmap).path());
    return output && cache;
}
