#include "desktop/ExecutableFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
ProgramFolders ExecutableFolders()
{
    UserFolders user;
    user.cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    user.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (user.pictures.isEmpty())
        user.pictures = QDir::homePath();
    user.appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const ProgramFolders folders = LocateProgramFolders(QCoreApplication::applicationDirPath(), user);
    if (!MakeUserFolders(folders))
        qWarning("imbrivo: cannot make %s or the folder of %s", qUtf8Printable(folders.defaultOutput),
                 qUtf8Printable(folders.tempBitmap));
    return folders;
}
}

ExecutableFolder::ExecutableFolder() : FixedProgramFolder(ExecutableFolders()) {}
