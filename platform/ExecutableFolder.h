#pragma once

#include "ProgramFolder.h"

class ExecutableFolder : public ProgramFolder
{
public:
    QString Path() const override;
};
