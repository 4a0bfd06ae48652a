/*
 * Resolves the program's folders once, at construction, from Qt's standard per-user locations and
 * the executable's own folder, then creates the user folders it writes into. The header's getters
 * only return the stored result.
 */
#include "platform/ExecutableFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

ExecutableFolder::ExecutableFolder()
{
    UserFolders user;
    user.cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    user.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty pictures location falls back to the home folder, so the located folders still have
    // a base.
    if (user.pictures.isEmpty())
        user.pictures = QDir::homePath();
    user.appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    folders_ = LocateProgramFolders(QCoreApplication::applicationDirPath(), user);
    // A failure is only logged; construction goes on with the paths as located.
    if (!MakeUserFolders(folders_))
        qWarning("imbrivo: cannot make %s or the folder of %s", qUtf8Printable(folders_.defaultOutput),
                 qUtf8Printable(folders_.tempBitmap));
}
