// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Wallpaper.h"

#include <QList>

// Records the wallpapers installed.
class FakeWallpaper : public Wallpaper
{
public:
    // One recorded SetWallpaper call: the path and the style it was given.
    struct Installed
    {
        QString path;
        int style;
    };

    explicit FakeWallpaper(QString filePath) : filePath_(std::move(filePath)) {}

    // Records every call, even a refused one, then answers with accepts, so a test can make
    // installing fail.
    bool SetWallpaper(const QString &path, int style) override
    {
        installed.append({path, style});
        return accepts;
    }
    // The path given at construction.
    QString FilePath() const override { return filePath_; }

    QList<Installed> installed;
    bool accepts = true;

private:
    QString filePath_;
};
