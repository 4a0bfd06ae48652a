// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Platform.h"
#include "tests/fakes/FakeBeeper.h"
#include "tests/fakes/FakeClipboard.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/fakes/FakeScreenMetrics.h"
#include "tests/fakes/FakeSpecialFolders.h"
#include "tests/fakes/FakeWallpaper.h"
#include "tests/fakes/FakeWebBrowser.h"

// Every desktop service faked, and the Platform that hands them to a window.
struct FakeDesktop
{
    // The members are initialised in declaration order, so platform, declared last, is built from
    // the fake services already in place. folder takes the moved program folders, and the
    // wallpaper fake gets the wallpaper file path.
    FakeDesktop(ProgramFolders programFolder, const QString &wallpaperFile)
        : folder(std::move(programFolder)),
          wallpaper(wallpaperFile),
          platform{messages, folder, screen, specialFolders, clipboard, beeper, wallpaper, browser}
    {}

    FakeMessageBoxes messages;
    ProgramFolders folder;
    FakeScreenMetrics screen;
    FakeSpecialFolders specialFolders;
    FakeClipboard clipboard;
    FakeBeeper beeper;
    FakeWallpaper wallpaper;
    FakeWebBrowser browser;
    // Built from the members above it. Tests hand this to a window and check what the fakes
    // recorded.
    Platform platform;
};
