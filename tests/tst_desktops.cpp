// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop services against the real parts that a user's desktop runs, not their
// fakes: the dconf store through gsettings with Debian's GNOME (and Budgie), MATE and
// Cinnamon schemas, a real xfconfd, LXQt's desktop (pcmanfm-qt with the lxqt
// profile), a dconf key locked by a profile, and the desktop's opener (xdg-open)
// handing the guide to the default program for text/html. Plasma's shell cannot run
// here; it stays checked against the recording runner in tst_viewer.
//
// Runs only through tests/desktop-session: a temporary home and a D-Bus session of
// its own, so that no real desktop's settings are touched.
#include "desktop/DesktopWallpaper.h"
#include "desktop/DesktopWebBrowser.h"
#include "desktop/ProcessCommandRunner.h"
#include "settings/SettingsPanel.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"
#include "viewer/ViewerDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {
// What a command printed on its standard output, trimmed; fails the test when it
// cannot run or exits with another status than expected.
struct Output
{
    int status = -1;
    QString text;
};

Output RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

// gsettings get, as the desktop reads the key.
QString Gsettings(const QString &schema, const QString &key)
{
    return RunTool("gsettings", {"get", schema, key}).text;
}

QString XfconfGet(const QString &property)
{
    return RunTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property}).text;
}

// A text as gsettings prints a string.
QString Quoted(const QString &text)
{
    return "'" + text + "'";
}

// The file URI of an absolute path, as GIO writes one.
QString FileUri(const QString &path)
{
    return "file://" + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// A colour expected at a point of the screen.
struct Probe
{
    QPoint at;
    QColor colour;
};

// Grabs the screen as an independent tool does until every probe shows its colour, for
// at most five seconds; empty then, otherwise the first probe that did not.
QString WaitForScreen(const QString &folder, const QList<Probe> &probes)
{
    QElapsedTimer timer;
    timer.start();
    QString missed;
    do {
        QTest::qWait(100);
        const QString path = folder + "/screen.png";
        RunTool("import", {"-window", "root", path});
        const QImage screen(path);
        missed.clear();
        for (const Probe &probe : probes) {
            const QRgb pixel = screen.isNull() ? 0 : screen.pixel(probe.at);
            if (!Near(pixel, probe.colour, 8)) {
                missed = QString("at %1,%2: %3, expected %4")
                             .arg(probe.at.x())
                             .arg(probe.at.y())
                             .arg(QColor(pixel).name(), probe.colour.name());
                break;
            }
        }
    } while (!missed.isEmpty() && timer.elapsed() < 5000);
    return missed;
}

// The main window with a viewer whose wallpaper is the real one for desktop,
// through the desktop's own tools; every other service is faked.
struct DesktopViewer : StartedWindow
{
    explicit DesktopViewer(const QString &desktop)
        : StartedWindow(nullptr),
          desktopWallpaper(runner, desktop, dir.filePath("appdata/KRPIC.bmp")),
          realPlatform{messages, folder, screen, specialFolders, clipboard, beeper, desktopWallpaper, browser}
    {}

    // Opens a viewer on a picture of the job list, as a double-click on it does.
    std::unique_ptr<ViewerDialog> Open(const QString &path)
    {
        window->Form().lstFile->addItem(path);
        window->Current().Select(window->Form().lstFile->count() - 1);
        settings.CurrentImagePath = path;
        auto viewer =
            std::make_unique<ViewerDialog>(realPlatform, *window->Form().lstFile, window->Current(), window.get());
        if (!viewer->Form_Load(ViewerSource::File, path))
            return nullptr;
        viewer->show();
        return viewer;
    }

    ProcessCommandRunner runner;
    DesktopWallpaper desktopWallpaper;
    Platform realPlatform;
};

QAction *StyleEntry(ViewerDialog &viewer, int style)
{
    return QList<QAction *>{viewer.Form().mImgSetD0, viewer.Form().mImgSetD1, viewer.Form().mImgSetD2}[style];
}

// Waits, spinning the event loop, until file holds at least lines lines.
QStringList WaitForLines(const QString &path, int lines)
{
    QElapsedTimer timer;
    timer.start();
    QStringList read;
    while (timer.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            read = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        if (read.size() >= lines)
            break;
        QTest::qWait(50);
    }
    return read;
}

// The file a handler was given: it gets a path or a file URL, as the opener chooses.
QString HandedFile(const QString &argument)
{
    return argument.startsWith("file:") ? QUrl(argument).toLocalFile() : argument;
}
}

class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Before anything finds an opener: Qt keeps the first one it finds.
    void noOpenerShowsTheFailureText();
    void guideGoesToTheDefaultHtmlHandler_data();
    void guideGoesToTheDefaultHtmlHandler();

    void gsettingsDesktops_data();
    void gsettingsDesktops();
    void lockedKeyBeepsOnceAndChangesNothing();
    void xfceBackdropOfEveryMonitorAndWorkspace();
    void lxqtDesktopProfile();

private:
    QString home_;
};

void TestDesktops::initTestCase()
{
    home_ = qEnvironmentVariable("IMBRIVO_DESKTOP_SESSION");
    if (home_.isEmpty() || QDir::homePath() != home_)
        QFAIL("run through tests/desktop-session, which gives it a home and a D-Bus session of its own");
    QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
}

// The status line's text when the desktop has no program to open the guide with.
void TestDesktops::noOpenerShowsTheFailureText()
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());

    StartedWindow w(nullptr);
    DesktopWebBrowser browser;
    const Platform platform{w.messages,  w.folder, w.screen,    w.specialFolders,
                            w.clipboard, w.beeper, w.wallpaper, browser};
    MainWindow window(w.settings, platform);
    QTest::mouseClick(window.Form().cmdHelp, Qt::LeftButton);
    qputenv("PATH", path);

    QCOMPARE(window.Form().lInfo->text(), BrowserFailureText);
}

void TestDesktops::guideGoesToTheDefaultHtmlHandler_data()
{
    QTest::addColumn<QString>("desktop");

    // Without a desktop xdg-open finds the handler itself (xdg-mime); GNOME's hands
    // the address to gio open, which finds it through GIO.
    QTest::newRow("no desktop: xdg-open's own lookup") << "";
    QTest::newRow("GNOME: gio open") << "GNOME";
}

void TestDesktops::guideGoesToTheDefaultHtmlHandler()
{
    QFETCH(QString, desktop);

    // A handler that writes down what it is given, the default for text/html.
    const QString recorded = home_ + "/recorded-" + desktop;
    const QString handler = home_ + "/record-html";
    WriteBytes(handler, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$IMBRIVO_RECORDED\"; done\n");
    QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir().mkpath(home_ + "/.local/share/applications"));
    WriteBytes(home_ + "/.local/share/applications/imbrivo-record-html.desktop",
               ("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + handler +
                " %u\nMimeType=text/html;\nNoDisplay=true\n")
                   .toUtf8());
    QCOMPARE(RunTool("xdg-mime", {"default", "imbrivo-record-html.desktop", "text/html"}).status, 0);
    QCOMPARE(RunTool("xdg-mime", {"query", "default", "text/html"}).text, "imbrivo-record-html.desktop");

    // The program's folder, with the shipped guide, in a folder whose name needs quoting.
    QTemporaryDir dir;
    const QString programFolder = dir.filePath("图片 工具");
    QVERIFY(QDir().mkpath(programFolder + "/bk"));
    QVERIFY(QFile::copy(IMBRIVO_PROGRAM_DIR "/guide.html", programFolder + "/guide.html"));
    StartedWindow w(nullptr);
    const ProgramFolders folders = PortableFolders(programFolder);
    DesktopWebBrowser browser;
    const Platform platform{w.messages,  folders,  w.screen,    w.specialFolders,
                            w.clipboard, w.beeper, w.wallpaper, browser};
    MainWindow window(w.settings, platform);

    qputenv("IMBRIVO_RECORDED", recorded.toUtf8());
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    QTest::mouseClick(window.Form().cmdHelp, Qt::LeftButton);
    qunsetenv("XDG_CURRENT_DESKTOP");

    QVERIFY2(window.Form().lInfo->text() != BrowserFailureText, "no opener was started");
    const QStringList handed = WaitForLines(recorded, 1);
    QCOMPARE(handed.size(), 1);
    QCOMPARE(HandedFile(handed.first()), programFolder + "/guide.html");
}

void TestDesktops::gsettingsDesktops_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("pictureKey"); // holds a file URI, or a path for MATE
    QTest::addColumn<bool>("dark");          // GNOME's picture for the dark style follows

    QTest::newRow("GNOME") << "GNOME"
                           << "org.gnome.desktop.background"
                           << "picture-uri" << true;
    QTest::newRow("Budgie") << "Budgie:GNOME"
                            << "org.gnome.desktop.background"
                            << "picture-uri" << true;
    QTest::newRow("MATE") << "MATE"
                          << "org.mate.background"
                          << "picture-filename" << false;
    QTest::newRow("Cinnamon") << "X-Cinnamon"
                              << "org.cinnamon.desktop.background"
                              << "picture-uri" << false;
}

// Each style through the viewer's menu, read back as the desktop reads it; then a
// second run of the program with another picture and style leaves nothing of the first.
void TestDesktops::gsettingsDesktops()
{
    QFETCH(QString, desktop);
    QFETCH(QString, schema);
    QFETCH(QString, pictureKey);
    QFETCH(bool, dark);

    QCOMPARE(RunTool("gsettings", {"reset-recursively", schema}).status, 0);
    const QString picture = pictureKey;
    const auto expected = [&](const QString &path) { return Quoted(picture == "picture-uri" ? FileUri(path) : path); };
    const QStringList options{"'wallpaper'", "'stretched'", "'centered'"};

    QString installed;
    {
        DesktopViewer w(desktop);
        const QString photo = WritePicture(w.dir.filePath("photo.jpg"), Filled(320, 200, Qt::darkCyan), "jpeg");
        auto viewer = w.Open(photo);
        QVERIFY(viewer);
        installed = w.desktopWallpaper.FilePath();
        for (const int style : {0, 1, 2}) {
            StyleEntry(*viewer, style)->trigger();
            QCOMPARE(Gsettings(schema, "picture-options"), options[style]);
            QCOMPARE(Gsettings(schema, picture), expected(installed));
            if (dark)
                QCOMPARE(Gsettings(schema, "picture-uri-dark"), expected(installed));
        }
        QCOMPARE(w.beeper.beeps, 0);
        QVERIFY(QImage(installed).size() == QSize(320, 200));
    }

    // The second run: a BMP of the list is installed itself, from a folder whose name needs quoting.
    DesktopViewer w(desktop);
    QVERIFY(QDir().mkpath(w.dir.filePath("我的 图片")));
    const QString bmp = WritePicture(w.dir.filePath("我的 图片/海边.bmp"), Filled(200, 100, Qt::darkYellow), "bmp");
    auto viewer = w.Open(bmp);
    QVERIFY(viewer);
    StyleEntry(*viewer, 1)->trigger();
    QCOMPARE(w.beeper.beeps, 0);
    QCOMPARE(Gsettings(schema, "picture-options"), options[1]);
    QCOMPARE(Gsettings(schema, picture), expected(bmp));
    if (dark)
        QCOMPARE(Gsettings(schema, "picture-uri-dark"), expected(bmp));
    // No key of the schema names the first run's picture any more.
    const QString all = RunTool("gsettings", {"list-recursively", schema}).text;
    QVERIFY2(!all.contains("KRPIC"), qPrintable(all));
}

// A key locked through a dconf profile (as an administrator locks it): the desktop
// refuses, the viewer beeps once per try and stays usable, and no key changes.
void TestDesktops::lockedKeyBeepsOnceAndChangesNothing()
{
    const QString schema = "org.gnome.desktop.background";
    QCOMPARE(RunTool("gsettings", {"reset-recursively", schema}).status, 0);
    QCOMPARE(RunTool("gsettings", {"set", schema, "picture-options", "zoom"}).status, 0);
    const QString uriBefore = Gsettings(schema, "picture-uri");

    // The picture's key is locked in a database of the profile's own.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("locked.d/locks")));
    WriteBytes(dir.filePath("locked.d/locks/background"), "/org/gnome/desktop/background/picture-uri\n");
    QCOMPARE(RunTool("dconf", {"compile", dir.filePath("locked.db"), dir.filePath("locked.d")}).status, 0);
    WriteBytes(dir.filePath("profile"), ("user-db:user\nfile-db:" + dir.filePath("locked.db") + "\n").toUtf8());
    qputenv("DCONF_PROFILE", dir.filePath("profile").toUtf8());
    const auto unlock = qScopeGuard([] { qunsetenv("DCONF_PROFILE"); });
    QCOMPARE(RunTool("gsettings", {"writable", schema, "picture-uri"}).text, "false");

    DesktopViewer w("GNOME");
    const QString photo = WritePicture(w.dir.filePath("photo.jpg"), Filled(320, 200, Qt::darkCyan), "jpeg");
    auto viewer = w.Open(photo);
    QVERIFY(viewer);

    StyleEntry(*viewer, 1)->trigger();
    QCOMPARE(w.beeper.beeps, 1);
    QCOMPARE(Gsettings(schema, "picture-options"), "'zoom'");
    QCOMPARE(Gsettings(schema, "picture-uri"), uriBefore);
    QVERIFY(viewer->isVisible());

    // Still usable: the other entries answer, and a second try beeps once more.
    viewer->Form().mImgCopy->trigger();
    QCOMPARE(w.clipboard.image.size(), QSize(320, 200));
    viewer->Form().mImgSB->trigger();
    QVERIFY(viewer->Form().mImgSB->isChecked());
    StyleEntry(*viewer, 2)->trigger();
    QCOMPARE(w.beeper.beeps, 2);
    QCOMPARE(Gsettings(schema, "picture-options"), "'zoom'");
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    QVERIFY(!viewer->isVisible());
}

// xfdesktop keeps a picture and a style per monitor (by its output name) and per
// workspace; a channel seeded as xfdesktop leaves it has each of them set.
void TestDesktops::xfceBackdropOfEveryMonitorAndWorkspace()
{
    const QString seedPicture = "/usr/share/images/desktop-base/default";
    QStringList backdrops;
    for (const QString monitor : {"monitorscreen", "monitorHDMI-1"}) {
        for (const QString workspace : {"workspace0", "workspace1"})
            backdrops << "/backdrop/screen0/" + monitor + "/" + workspace + "/";
    }
    const auto seed = [](const QString &property, const QString &type, const QString &value) {
        return RunTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-n", "-t", type, "-s", value}).status;
    };
    for (const QString &backdrop : backdrops) {
        QCOMPARE(seed(backdrop + "last-image", "string", seedPicture), 0);
        QCOMPARE(seed(backdrop + "image-style", "int", "5"), 0);
        QCOMPARE(seed(backdrop + "color-style", "int", "0"), 0);
    }
    QCOMPARE(seed("/desktop-icons/style", "int", "2"), 0);

    DesktopViewer w("XFCE");
    const QString photo = WritePicture(w.dir.filePath("photo.jpg"), Filled(320, 200, Qt::darkCyan), "jpeg");
    auto viewer = w.Open(photo);
    QVERIFY(viewer);
    const QString installed = w.desktopWallpaper.FilePath();
    const QStringList imageStyles{"2", "3", "1"}; // tiled, stretched, centred
    for (const int style : {0, 1, 2}) {
        StyleEntry(*viewer, style)->trigger();
        QCOMPARE(w.beeper.beeps, 0);
        for (const QString &backdrop : backdrops) {
            QCOMPARE(XfconfGet(backdrop + "last-image"), installed);
            QCOMPARE(XfconfGet(backdrop + "image-style"), imageStyles[style]);
            QCOMPARE(XfconfGet(backdrop + "color-style"), "0");
        }
    }
    QCOMPARE(XfconfGet("/desktop-icons/style"), "2");
    // Nothing of its own added to the channel.
    const QStringList properties = RunTool("xfconf-query", {"-c", "xfce4-desktop", "-l"}).text.split('\n');
    QCOMPARE(properties.size(), backdrops.size() * 3 + 1);
}

// LXQt's desktop is pcmanfm-qt started with the profile lxqt; it keeps the wallpaper in
// ~/.config/pcmanfm-qt/lxqt/settings.conf and draws it on its desktop window.
void TestDesktops::lxqtDesktopProfile()
{
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1024, 768))
        QSKIP("the screen's points are worked out for a 1024 x 768 screen");
    QProcess desktop;
    desktop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desktop.start("pcmanfm-qt", {"--desktop", "--profile=lxqt"});
    QVERIFY(desktop.waitForStarted());
    const auto stop = qScopeGuard([&] {
        desktop.terminate();
        if (!desktop.waitForFinished(5000))
            desktop.kill();
    });
    // Its bus name shows that it listens for commands.
    QElapsedTimer timer;
    timer.start();
    while (RunTool("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                 "org.freedesktop.DBus.NameHasOwner", "string:org.pcmanfm.PCManFM"})
               .text.indexOf("true") < 0) {
        QVERIFY2(timer.elapsed() < 15000, "pcmanfm-qt's desktop did not come up");
        QTest::qWait(100);
    }

    QTemporaryDir dir;
    const QString picture = WritePicture(dir.filePath("wall.bmp"), Quadrants(), "bmp");
    ProcessCommandRunner runner;
    DesktopWallpaper wallpaper(runner, "LXQt", dir.filePath("KRPIC.bmp"));
    const QString settingsFile = home_ + "/.config/pcmanfm-qt/lxqt/settings.conf";
    // clang-format off
    const QList<QList<Probe>> probes{
        {{{5, 5}, Qt::red}, {{64 + 40, 5}, Qt::green}, {{64 * 7 + 5, 48 * 3 + 30}, Qt::blue}, {{1020, 765}, Qt::yellow}},
        {},
        {{{482, 362}, Qt::red}, {{541, 406}, Qt::yellow}, {{10, 10}, Qt::black}, {{1000, 750}, Qt::black}},
    };
    // clang-format on
    for (const int style : {0, 2}) {
        QVERIFY(wallpaper.SetWallpaper(picture, style));
        // The desktop window shows it in that style...
        const QString missed = WaitForScreen(dir.path(), probes[style]);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        // ... and the profile's file names the picture for the next login. pcmanfm-qt
        // (1.2.1) keeps the style of --wallpaper-mode only while it runs: WallpaperMode
        // stays what it was, so it is not checked here.
        QSettings settings(settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value("Desktop/Wallpaper").toString(), picture);
    }
}

QTEST_MAIN(TestDesktops)
#include "tst_desktops.moc"
