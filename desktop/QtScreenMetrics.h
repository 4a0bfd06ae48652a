// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/ScreenMetrics.h"

// ScreenMetrics measured from the primary screen's logical dots per inch.
class QtScreenMetrics : public ScreenMetrics
{
public:
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
};
