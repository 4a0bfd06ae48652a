/*
 * Declares a Beeper subclass that overrides Beep.
 */
#pragma once

#include "platform/Beeper.h"

class QtBeeper : public Beeper
{
public:
    void Beep() override;
};
