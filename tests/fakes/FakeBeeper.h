// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Beeper.h"

// Counts the beeps.
class FakeBeeper : public Beeper
{
public:
    void Beep() override { ++beeps; }

    int beeps = 0;
};
