#pragma once

#include "desktop/Beeper.h"

class QtBeeper : public Beeper
{
public:
    void Beep() override;
};
