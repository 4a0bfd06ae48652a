// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Wallpaper.h"
#include "desktop/WallpaperRules.h"

class CommandRunner;

// Installs the wallpaper through the running desktop's own setting, so that
// the desktop shows it and keeps it; with no desktop it knows, or when the
// desktop refuses, by painting the X root window.
class DesktopWallpaper : public Wallpaper
{
public:
    // desktop: the value of XDG_CURRENT_DESKTOP.
    DesktopWallpaper(CommandRunner &runner, QString desktop, QString filePath);

    bool SetWallpaper(const QString &path, int style) override;
    QString FilePath() const override { return filePath_; }

    // The desktop's setting and the file in the user's application data folder.
    static DesktopWallpaper ForThisSession(CommandRunner &runner);

private:
    bool SetGnome(const QString &schema, const QString &path, WallpaperStyle style);
    bool SetMate(const QString &path, WallpaperStyle style);
    bool SetXfce(const QString &path, WallpaperStyle style);
    bool SetPlasma(const QString &path, WallpaperStyle style);
    bool SetLxqt(const QString &path, WallpaperStyle style);
    bool SetRootWindow(const QString &path, WallpaperStyle style);

    CommandRunner &runner_;
    DesktopKind desktop_;
    QString filePath_;
};
