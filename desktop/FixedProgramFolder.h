#pragma once

#include "desktop/ProgramFolder.h"
#include "engine/ProgramFolders.h"

// A program folder whose folders were located once: the running program's
// (ExecutableFolder), or a test's.
class FixedProgramFolder : public ProgramFolder
{
public:
    explicit FixedProgramFolder(ProgramFolders folders) : folders_(std::move(folders)) {}

    QString Path() const override { return folders_.data; }
    QString UserBorderFolder() const override { return folders_.userBorders; }
    QString DefaultOutputFolder() const override { return folders_.defaultOutput; }
    QString TempBitmapPath() const override { return folders_.tempBitmap; }
    QString ChooserStartFolder() const override { return folders_.chooserStart; }

private:
    ProgramFolders folders_;
};
