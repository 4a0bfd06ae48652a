/*
 * Locates the program's folders from the executable's folder and the user's standard folders, and
 * makes the user's folders it writes into.
 */
#include "desktop/ExecutableFolder.h"

#include <QCoreApplication>

namespace {
ProgramFolders ExecutableFolders()
{
    const ProgramFolders folders = LocateProgramFolders(QCoreApplication::applicationDirPath(), StandardUserFolders());
    // A failed creation only logs a warning; the located folders are still used.
    if (!MakeUserFolders(folders))
        qWarning("imbrivo: cannot make %s or the folder of %s", qUtf8Printable(folders.defaultOutput),
                 qUtf8Printable(folders.tempBitmap));
    return folders;
}
}

ExecutableFolder::ExecutableFolder() : FixedProgramFolder(ExecutableFolders()) {}
