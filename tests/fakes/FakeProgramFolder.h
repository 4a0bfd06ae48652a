#pragma once

#include "desktop/FixedProgramFolder.h"

// A program folder laid out as the build lays it out, at path; or any located folders.
class FakeProgramFolder : public FixedProgramFolder
{
public:
    explicit FakeProgramFolder(const QString &path) : FixedProgramFolder(PortableFolders(path)) {}
    explicit FakeProgramFolder(ProgramFolders folders) : FixedProgramFolder(std::move(folders)) {}
};
