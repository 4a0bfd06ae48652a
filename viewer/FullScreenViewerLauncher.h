// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Platform.h"
#include "mainform/ViewerLauncher.h"

class CurrentEntry;
class QListWidget;
class QWidget;

// Opens a fresh full-screen viewer over the main window at every call; a
// picture that cannot be read closes it before it shows.
class FullScreenViewerLauncher : public ViewerLauncher
{
public:
    FullScreenViewerLauncher(const Platform &platform, QListWidget &lstFile, CurrentEntry &current, QWidget &window);

    void Open(ViewerSource source, const QString &path) override;

private:
    const Platform platform_;
    QListWidget &lstFile_;
    CurrentEntry &current_;
    QWidget &window_;
};
