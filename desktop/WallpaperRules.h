// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// How the wallpaper fills the screen; the numbers are the style codes the
// viewer's menu passes.
enum class WallpaperStyle { Tiled = 0, Stretched = 1, Centred = 2 };

// The desktops whose own wallpaper setting the program writes; None paints
// the X root window.
enum class DesktopKind { Gnome, Cinnamon, Mate, Xfce, Plasma, Lxqt, None };

// The style of a code, none for a code other than 0, 1 and 2.
std::optional<WallpaperStyle> WallpaperStyleFromCode(int code);

// The running desktop from XDG_CURRENT_DESKTOP, a colon-separated list of
// names, most specific first: the first name the program knows decides.
DesktopKind DesktopFromName(const QString &xdgCurrentDesktop);

// The screen's picture for a root window of size screen: the picture tiled
// from the top-left corner, stretched over the whole screen, or centred on black.
QImage RootWindowPicture(const QImage &picture, const QSize &screen, WallpaperStyle style);
