// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopWallpaper.h"

#include "desktop/CommandRunner.h"
#include "desktop/RootWindow.h"
#include "graphics/FileNames.h"
#include "graphics/Picture.h"

#include <QStandardPaths>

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

// The file URI of an absolute path as GIO writes one: the path's bytes, each but
// '/' and the unreserved characters percent-encoded, so that a name that is not
// UTF-8 reaches the desktop as it is.
QString FileUri(const QString &path)
{
    return QStringLiteral("file://") + QString::fromLatin1(PathBytes(path).toPercentEncoding("/"));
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
    Outcome outcome = Outcome::NoTool;
    switch (desktop_) {
    case DesktopKind::Gnome:
        outcome = SetGnome(QStringLiteral("org.gnome.desktop.background"), path, *known);
        break;
    case DesktopKind::Cinnamon:
        outcome = SetGnome(QStringLiteral("org.cinnamon.desktop.background"), path, *known);
        break;
    case DesktopKind::Mate:
        outcome = SetMate(path, *known);
        break;
    case DesktopKind::Xfce:
        outcome = SetXfce(path, *known);
        break;
    case DesktopKind::Plasma:
        outcome = SetPlasma(path, *known);
        break;
    case DesktopKind::Lxqt:
        outcome = SetLxqt(path, *known);
        break;
    case DesktopKind::None:
        break;
    }
    // A desktop that refuses keeps its wallpaper: its own window covers the root
    // window, so painting that would show nothing.
    if (outcome == Outcome::Refused)
        return false;
    return outcome == Outcome::Set || SetRootWindow(path, *known);
}

DesktopWallpaper::Outcome DesktopWallpaper::OutcomeOf(const CommandResult &result)
{
    if (!result.started)
        return Outcome::NoTool;
    return result.ok ? Outcome::Set : Outcome::Refused;
}

DesktopWallpaper::Outcome DesktopWallpaper::SetGsettings(const QString &schema, const QList<QStringList> &keys)
{
    const QString gsettings = QStringLiteral("gsettings");
    // Nothing is written unless every key can be: a key locked by the administrator
    // would otherwise leave the desktop with the new style and the old picture.
    for (const QStringList &key : keys) {
        const CommandResult writable = runner_.Run(gsettings, {"writable", schema, key.first()});
        if (!writable.started)
            return Outcome::NoTool;
        if (!writable.ok || writable.output.trimmed() != QLatin1String("true"))
            return Outcome::Refused;
    }
    for (const QStringList &key : keys) {
        const Outcome outcome = OutcomeOf(runner_.Run(gsettings, QStringList{"set", schema} + key));
        if (outcome != Outcome::Set)
            return outcome;
    }
    return Outcome::Set;
}

DesktopWallpaper::Outcome DesktopWallpaper::SetGnome(const QString &schema, const QString &path, WallpaperStyle style)
{
    const Outcome outcome = SetGsettings(
        schema, {{"picture-options", QString::fromLatin1(NamesOf(style).gnome)}, {"picture-uri", FileUri(path)}});
    // GNOME shows this one with a dark style; older versions lack the key.
    if (outcome == Outcome::Set && schema == QLatin1String("org.gnome.desktop.background"))
        runner_.Run(QStringLiteral("gsettings"), {"set", schema, "picture-uri-dark", FileUri(path)});
    return outcome;
}

DesktopWallpaper::Outcome DesktopWallpaper::SetMate(const QString &path, WallpaperStyle style)
{
    return SetGsettings(QStringLiteral("org.mate.background"),
                        {{"picture-options", QString::fromLatin1(NamesOf(style).gnome)}, {"picture-filename", path}});
}

DesktopWallpaper::Outcome DesktopWallpaper::SetXfce(const QString &path, WallpaperStyle style)
{
    const QString xfconf = QStringLiteral("xfconf-query");
    // Each monitor and workspace has its own picture: set every one there is.
    QStringList images;
    const CommandResult listed = runner_.Run(xfconf, {"-c", XfceChannel, "-l"});
    if (!listed.started)
        return Outcome::NoTool;
    if (listed.ok) {
        for (const QString &line : listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString property = line.trimmed();
            if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(QLatin1String("/last-image")))
                images << property;
        }
    }
    if (images.isEmpty())
        images << XfceDefaultImage;
    Outcome outcome = Outcome::Set;
    for (const QString &image : images) {
        const QString styleProperty = image.left(image.size() - int(qstrlen("last-image"))) + "image-style";
        const QString styleValue = QString::number(NamesOf(style).xfce);
        if (!runner_.Run(xfconf, {"-c", XfceChannel, "-p", styleProperty, "-n", "-t", "int", "-s", styleValue}).ok ||
            !runner_.Run(xfconf, {"-c", XfceChannel, "-p", image, "-n", "-t", "string", "-s", path}).ok)
            outcome = Outcome::Refused;
    }
    return outcome;
}

DesktopWallpaper::Outcome DesktopWallpaper::SetPlasma(const QString &path, WallpaperStyle style)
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
    return OutcomeOf(runner_.Run(QStringLiteral("dbus-send"),
                                 {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                                  "org.kde.PlasmaShell.evaluateScript", "string:" + script}));
}

DesktopWallpaper::Outcome DesktopWallpaper::SetLxqt(const QString &path, WallpaperStyle style)
{
    return OutcomeOf(
        runner_.Run(QStringLiteral("pcmanfm-qt"),
                    {"--set-wallpaper=" + path, "--wallpaper-mode=" + QString::fromLatin1(NamesOf(style).lxqt)}));
}

bool DesktopWallpaper::SetRootWindow(const QString &path, WallpaperStyle style)
{
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok ||
        picture.Decode(QSize(picture.Width(), picture.Height())) != GraphicsStatus::Ok)
        return false;
    return PaintRootWindow(picture.Pixels(), style);
}
