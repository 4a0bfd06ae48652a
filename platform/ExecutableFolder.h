#pragma once

#include "platform/ProgramFolder.h"

class ExecutableFolder : public ProgramFolder
{
public:
    QString Path() const override;
};
