// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user's desktop and documents folders.
class SpecialFolders
{
public:
    virtual ~SpecialFolders() = default;
    virtual QString Desktop() const = 0;
    virtual QString Documents() const = 0;
};
