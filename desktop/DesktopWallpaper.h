// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/CommandRunner.h"
#include "desktop/Wallpaper.h"
#include "desktop/WallpaperRules.h"

// Installs the wallpaper through the running desktop's own setting, so that
// the desktop shows it and keeps it; with no desktop it knows, or when the
// desktop's own tool cannot be started, by painting the X root window. A desktop
// that refuses (a key locked by the administrator, say) keeps its wallpaper, and
// nothing counts as installed.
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
    // What a desktop's own tool made of the request.
    enum class Outcome { Set, Refused, NoTool };
    static Outcome OutcomeOf(const CommandResult &result);

    // Sets each key (a name and its value) of schema, when every one of them is writable.
    Outcome SetGsettings(const QString &schema, const QList<QStringList> &keys);
    Outcome SetGnome(const QString &schema, const QString &path, WallpaperStyle style);
    Outcome SetMate(const QString &path, WallpaperStyle style);
    Outcome SetXfce(const QString &path, WallpaperStyle style);
    Outcome SetPlasma(const QString &path, WallpaperStyle style);
    Outcome SetLxqt(const QString &path, WallpaperStyle style);
    bool SetRootWindow(const QString &path, WallpaperStyle style);

    CommandRunner &runner_;
    DesktopKind desktop_;
    QString filePath_;
};
