// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program reads its own files and writes the user's, without
// trailing separators. Located once at start (LocateProgramFolders) and handed
// by const reference to whatever needs a folder; tests build their own.
struct ProgramFolders
{
    QString data;          // holds bk/ and the guide
    QString userBorders;   // the user's own bk/, listed after the shipped one; empty when portable
    QString defaultOutput; // the start value of the output folder
    QString tempBitmap;    // the composition handed to the viewer
    QString chooserStart;  // where the file and folder chooser first opens
    bool installed = false;
};

// The user's standard folders an installed program writes into.
struct UserFolders
{
    QString cache;
    QString pictures;
    QString appData;
};

// The user's folders as the desktop names them; the home folder stands in for
// a missing Pictures folder.
UserFolders StandardUserFolders();

// A portable folder keeps everything beside the executable, as the build lays it out.
ProgramFolders PortableFolders(const QString &executableFolder);

// A program folder whose executable has bk/ beside it (the build folder, or a copy of it)
// is portable. Otherwise the program is installed: it reads from the install's
// share/imbrivo/ and writes into the user's folders, so a read-only prefix is enough.
ProgramFolders LocateProgramFolders(const QString &executableFolder, const UserFolders &user);

// Makes the folders an installed program writes into, so that the first batch and the
// first hand-over to the viewer find them. A portable folder gets none: its output
// folder is laid out by the build. Gives false when a folder could not be made.
bool MakeUserFolders(const ProgramFolders &folders);
