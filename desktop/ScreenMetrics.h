// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Twips (1/1440 inch) per screen pixel, used wherever a size is kept in twips.
class ScreenMetrics
{
public:
    virtual ~ScreenMetrics() = default;
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
};
