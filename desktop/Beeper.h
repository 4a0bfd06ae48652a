// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A short beep, the one signal of a step that did not happen.
class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};
