#pragma once

#include "platform/ProgramFolder.h"
#include "platform/ProgramFolders.h"

class FakeProgramFolder : public ProgramFolder
{
public:
    explicit FakeProgramFolder(const QString &path) : folders_(PortableFolders(path)) {}
    explicit FakeProgramFolder(ProgramFolders folders) : folders_(std::move(folders)) {}

    QString Path() const override { return folders_.data; }
    QString UserBorderFolder() const override { return folders_.userBorders; }
    QString DefaultOutputFolder() const override { return folders_.defaultOutput; }
    QString TempBitmapPath() const override { return folders_.tempBitmap; }
    QString ChooserStartFolder() const override { return folders_.chooserStart; }

private:
    ProgramFolders folders_;
};
