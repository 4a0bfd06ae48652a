// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopWallpaper.h"

#include "desktop/CommandRunner.h"
#include "desktop/RootWindow.h"
#include "graphics/Picture.h"

#include <QStandardPaths>
#include <QUrl>

namespace {
// What each desktop calls a style, in the order of WallpaperStyle: tiled, stretched, centred.
struct StyleNames
{
    const char *gnome; // picture-options of GNOME, Cinnamon and MATE
    int xfce;          // xfdesktop's image-style
    int plasma;        // FillMode of Plasma's image wallpaper (6 pads: centred)
    const char *lxqt;  // pcmanfm-qt's wallpaper mode
};
constexpr StyleNames StyleTable[] = {
    {"wallpaper", 2, 3, "tile"},
    {"stretched", 3, 0, "stretch"},
    {"centered", 1, 6, "center"},
};

const StyleNames &NamesOf(WallpaperStyle style)
{
    return StyleTable[int(style)];
}

QString FileUri(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A text as a double-quoted script string.
QString ScriptString(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const QString XfceChannel = QStringLiteral("xfce4-desktop");
const QString XfceDefaultImage = QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");
}

DesktopWallpaper::DesktopWallpaper(CommandRunner &runner, QString desktop, QString filePath)
    : runner_(runner),
      desktop_(DesktopFromName(desktop)),
      filePath_(std::move(filePath))
{}

DesktopWallpaper DesktopWallpaper::ForThisSession(CommandRunner &runner)
{
    return DesktopWallpaper(runner, qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/KRPIC.bmp");
}

bool DesktopWallpaper::SetWallpaper(const QString &path, int style)
{
    const std::optional<WallpaperStyle> known = WallpaperStyleFromCode(style);
    if (!known)
        return false;
    bool set = false;
    switch (desktop_) {
    case DesktopKind::Gnome:
        set = SetGnome(QStringLiteral("org.gnome.desktop.background"), path, *known);
        break;
    case DesktopKind::Cinnamon:
        set = SetGnome(QStringLiteral("org.cinnamon.desktop.background"), path, *known);
        break;
    case DesktopKind::Mate:
        set = SetMate(path, *known);
        break;
    case DesktopKind::Xfce:
        set = SetXfce(path, *known);
        break;
    case DesktopKind::Plasma:
        set = SetPlasma(path, *known);
        break;
    case DesktopKind::Lxqt:
        set = SetLxqt(path, *known);
        break;
    case DesktopKind::None:
        break;
    }
    return set || SetRootWindow(path, *known);
}

bool DesktopWallpaper::SetGnome(const QString &schema, const QString &path, WallpaperStyle style)
{
    const QString gsettings = QStringLiteral("gsettings");
    if (!runner_.Run(gsettings, {"set", schema, "picture-options", QString::fromLatin1(NamesOf(style).gnome)}).ok ||
        !runner_.Run(gsettings, {"set", schema, "picture-uri", FileUri(path)}).ok)
        return false;
    // GNOME shows this one with a dark style; older versions lack the key.
    if (schema == QLatin1String("org.gnome.desktop.background"))
        runner_.Run(gsettings, {"set", schema, "picture-uri-dark", FileUri(path)});
    return true;
}

bool DesktopWallpaper::SetMate(const QString &path, WallpaperStyle style)
{
    const QString gsettings = QStringLiteral("gsettings");
    const QString schema = QStringLiteral("org.mate.background");
    return runner_.Run(gsettings, {"set", schema, "picture-options", QString::fromLatin1(NamesOf(style).gnome)}).ok &&
           runner_.Run(gsettings, {"set", schema, "picture-filename", path}).ok;
}

bool DesktopWallpaper::SetXfce(const QString &path, WallpaperStyle style)
{
    const QString xfconf = QStringLiteral("xfconf-query");
    // Each monitor and workspace has its own picture: set every one there is.
    QStringList images;
    const CommandResult listed = runner_.Run(xfconf, {"-c", XfceChannel, "-l"});
    if (listed.ok) {
        for (const QString &line : listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString property = line.trimmed();
            if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(QLatin1String("/last-image")))
                images << property;
        }
    }
    if (images.isEmpty())
        images << XfceDefaultImage;
    bool set = true;
    for (const QString &image : images) {
        const QString styleProperty = image.left(image.size() - int(qstrlen("last-image"))) + "image-style";
        const QString styleValue = QString::number(NamesOf(style).xfce);
        if (!runner_.Run(xfconf, {"-c", XfceChannel, "-p", styleProperty, "-n", "-t", "int", "-s", styleValue}).ok ||
            !runner_.Run(xfconf, {"-c", XfceChannel, "-p", image, "-n", "-t", "string", "-s", path}).ok)
            set = false;
    }
    return set;
}

bool DesktopWallpaper::SetPlasma(const QString &path, WallpaperStyle style)
{
    const QString script = QStringLiteral("var all = desktops();"
                                          "for (var i = 0; i < all.length; i++) {"
                                          " var d = all[i];"
                                          " d.wallpaperPlugin = \"org.kde.image\";"
                                          " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                                          " d.writeConfig(\"Image\", %1);"
                                          " d.writeConfig(\"FillMode\", %2);"
                                          "}")
                               .arg(ScriptString(FileUri(path)))
                               .arg(NamesOf(style).plasma);
    return runner_
        .Run(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                                           "org.kde.PlasmaShell.evaluateScript", "string:" + script})
        .ok;
}

bool DesktopWallpaper::SetLxqt(const QString &path, WallpaperStyle style)
{
    return runner_
        .Run(QStringLiteral("pcmanfm-qt"),
             {"--set-wallpaper=" + path, "--wallpaper-mode=" + QString::fromLatin1(NamesOf(style).lxqt)})
        .ok;
}

bool DesktopWallpaper::SetRootWindow(const QString &path, WallpaperStyle style)
{
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok ||
        picture.Decode(QSize(picture.Width(), picture.Height())) != GraphicsStatus::Ok)
        return false;
    return PaintRootWindow(picture.Pixels(), style);
}
