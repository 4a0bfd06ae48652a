// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Beeper.h"

// A Beeper that rings through the running QApplication's beep.
class QtBeeper : public Beeper
{
public:
    void Beep() override;
};
