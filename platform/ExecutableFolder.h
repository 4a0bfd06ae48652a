#pragma once

#include "platform/ProgramFolder.h"
#include "platform/ProgramFolders.h"

// The folders of the running executable. Built once the application has its name,
// since the user's folders are named after it; an installed program makes the user's
// folders it writes into here, at its start.
class ExecutableFolder : public ProgramFolder
{
public:
    ExecutableFolder();

    QString Path() const override { return folders_.data; }
    QString UserBorderFolder() const override { return folders_.userBorders; }
    QString DefaultOutputFolder() const override { return folders_.defaultOutput; }
    QString TempBitmapPath() const override { return folders_.tempBitmap; }
    QString ChooserStartFolder() const override { return folders_.chooserStart; }

private:
    ProgramFolders folders_;
};
