#pragma once

#include "desktop/FixedProgramFolder.h"

// The folders of the running executable. Built once the application has its name,
// since the user's folders are named after it; an installed program makes the user's
// folders it writes into here, at its start.
class ExecutableFolder : public FixedProgramFolder
{
public:
    ExecutableFolder();
};
