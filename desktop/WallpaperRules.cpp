// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WallpaperRules.h"

#include <QPainter>

// Maps the menu's codes onto the enum; any other code, such as 3 or -1, gives no style.
std::optional<WallpaperStyle> WallpaperStyleFromCode(int code)
{
    switch (code) {
    case 0:
        return WallpaperStyle::Tiled;
    case 1:
        return WallpaperStyle::Stretched;
    case 2:
        return WallpaperStyle::Centred;
    default:
        return std::nullopt;
    }
}

DesktopKind DesktopFromName(const QString &xdgCurrentDesktop)
{
    // Empty parts are dropped, so "::GNOME" still finds GNOME; each name is trimmed and lowercased
    // before the comparisons.
    for (const QString &name : xdgCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        // Unity and Budgie keep their wallpaper in GNOME's keys.
        if (n == "gnome" || n == "gnome-classic" || n == "unity" || n == "budgie")
            return DesktopKind::Gnome;
        if (n == "x-cinnamon" || n == "cinnamon")
            return DesktopKind::Cinnamon;
        if (n == "mate")
            return DesktopKind::Mate;
        if (n == "xfce")
            return DesktopKind::Xfce;
        if (n == "kde")
            return DesktopKind::Plasma;
        if (n == "lxqt")
            return DesktopKind::Lxqt;
    }
    // An empty variable, or one naming no known desktop, yields None.
    return DesktopKind::None;
}

QImage RootWindowPicture(const QImage &picture, const QSize &screen, WallpaperStyle style)
{
    // A screen size Qt cannot allocate gives a null image, which PaintRootWindow treats as
    // failure.
    QImage root(screen, QImage::Format_RGB32);
    if (root.isNull())
        return root;
    // Black shows wherever a centred picture smaller than the screen leaves room.
    root.fill(Qt::black);
    QPainter painter(&root);
    switch (style) {
    case WallpaperStyle::Tiled:
        // A brush made from the image repeats it from the origin across the whole rectangle.
        painter.fillRect(root.rect(), QBrush(picture));
        break;
    case WallpaperStyle::Stretched:
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(root.rect(), picture);
        break;
    case WallpaperStyle::Centred:
        // Integer halves of the difference: a 1000-pixel-wide picture on a 1920-wide screen starts
        // at x 460; a larger picture gets a negative offset and is cut off on both sides.
        painter.drawImage((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2, picture);
        break;
    }
    return root;
}
