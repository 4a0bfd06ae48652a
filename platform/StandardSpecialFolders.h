/*
 * Declares a SpecialFolders subclass that overrides the Desktop and Documents paths.
 */
#pragma once

#include "SpecialFolders.h"

class StandardSpecialFolders : public SpecialFolders
{
public:
    QString Desktop() const override;
    QString Documents() const override;
};
