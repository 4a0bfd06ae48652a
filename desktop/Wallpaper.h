// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop's wallpaper.
class Wallpaper
{
public:
    virtual ~Wallpaper() = default;
    // Shows the picture file at path as the wallpaper and keeps it there:
    // style 0 tiled, 1 stretched, 2 centred. Any other style does nothing.
    // False when nothing was installed.
    virtual bool SetWallpaper(const QString &path, int style) = 0;
    // The file the program writes a picture to before installing it.
    virtual QString FilePath() const = 0;
};
