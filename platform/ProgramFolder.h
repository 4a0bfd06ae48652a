#pragma once

#include <QString>

// The folder the program runs from, without a trailing separator. The border
// list, the guide and the default output folder live beside the executable.
class ProgramFolder
{
public:
    virtual ~ProgramFolder() = default;
    virtual QString Path() const = 0;
};
