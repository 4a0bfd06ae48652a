// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine;
struct ProgramFolders;

// Checks what the command line names on disk before anything is written, and
// fills in the request's border and picture watermark: a border name is looked
// up in the border lists of folders. The output folder is made when asked for.
// Gives the line that names the first problem, or an empty text.
QString PrepareRun(CommandLine &command, const ProgramFolders &folders);
