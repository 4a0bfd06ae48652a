// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/ScreenMetrics.h"

// A 96-DPI screen.
class FakeScreenMetrics : public ScreenMetrics
{
public:
    // 15 twips per pixel on both axes: 1440 twips per inch divided by 15 gives 96 pixels per inch.
    double TwipsPerPixelX() const override { return 15.0; }
    double TwipsPerPixelY() const override { return 15.0; }
};
