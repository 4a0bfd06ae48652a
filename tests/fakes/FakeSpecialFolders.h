// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/SpecialFolders.h"

// Hands back whatever the test stored in desktop and documents; both are empty until a test sets
// them.
class FakeSpecialFolders : public SpecialFolders
{
public:
    QString Desktop() const override { return desktop; }
    QString Documents() const override { return documents; }

    QString desktop;
    QString documents;
};
