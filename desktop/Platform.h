// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ProgramFolders.h"

class Beeper;
class Clipboard;
class MessageBoxes;
class ScreenMetrics;
class SpecialFolders;
class Wallpaper;
class WebBrowser;

// The desktop services a window needs, handed in by whoever builds it:
// the real ones from main(), fakes from the tests.
struct Platform
{
    MessageBoxes &messages;
    const ProgramFolders &programFolder;
    const ScreenMetrics &screen;
    const SpecialFolders &specialFolders;
    Clipboard &clipboard;
    Beeper &beeper;
    Wallpaper &wallpaper;
    WebBrowser &browser;
};
