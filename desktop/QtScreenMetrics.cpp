// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QtScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

// Twips per pixel at a given dpi: at 96 dpi, 1440 / 96 gives 15; a zero or negative dpi counts as
// 96.
double TwipsPerPixel(double dpi)
{
    return TwipsPerInch / (dpi > 0 ? dpi : FallbackDpi);
}
}

double QtScreenMetrics::TwipsPerPixelX() const
{
    // Uses the primary screen's logical dpi; with no screen, the 96 dpi fallback gives 15.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : FallbackDpi);
}

double QtScreenMetrics::TwipsPerPixelY() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : FallbackDpi);
}
