// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/SpecialFolders.h"

// SpecialFolders answered by QStandardPaths for the current user.
class StandardSpecialFolders : public SpecialFolders
{
public:
    QString Desktop() const override;
    QString Documents() const override;
};
