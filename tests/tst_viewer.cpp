// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopWallpaper.h"
#include "desktop/ProcessCommandRunner.h"
#include "desktop/QtClipboard.h"
#include "desktop/WallpaperRules.h"
#include "tests/fakes/FakeCommandRunner.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/TestSupport.h"
#include "viewer/ViewerDialog.h"
#include "viewer/ViewerRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The screen the geometry expectations are worked out for. The pure layout functions are passed
// this size rather than the real screen's.
const QSize Screen(1024, 768);

// The main window with a job list of pictures of its own, and a viewer
// opened on it as the preview opens it.
struct ViewerWindow : StartedWindow
{
    // list refers to the main window's job list, so entries added here are those the viewer steps
    // through. Since a constructor cannot use QVERIFY, a window that never appears stops the run.
    ViewerWindow() : StartedWindow(nullptr), list(*window->Form().lstFile)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }

    // Writes a picture of one colour and adds it to the job list.
    QString Entry(const QString &name, const QSize &size, const QColor &color, const QByteArray &format = "png")
    {
        // Written into the test's temporary folder, and its full path becomes the list entry's
        // text.
        const QString path = WritePicture(dir.filePath(name), Filled(size.width(), size.height(), color), format);
        list.addItem(path);
        return path;
    }

    // Opens a viewer from the job list's entry at row.
    std::unique_ptr<ViewerDialog> OpenFromList(int row)
    {
        // Selecting the row first makes the current entry match the opened picture, because key
        // steps start from the current entry.
        window->Current().Select(row);
        return Open(ViewerSource::File, list.item(row)->text());
    }

    // Opens a viewer on the composed picture, written as temp.bmp.
    std::unique_ptr<ViewerDialog> OpenComposed(const QImage &composed)
    {
        // The composed picture reaches the viewer only through the temp bitmap file, as a BMP.
        WritePicture(folder.tempBitmap, composed, "bmp");
        return Open(ViewerSource::Composed, folder.tempBitmap);
    }

    // Returns null when Form_Load refuses the picture or the viewer never appears, so callers
    // check the result with QVERIFY.
    std::unique_ptr<ViewerDialog> Open(ViewerSource source, const QString &path)
    {
        auto viewer = std::make_unique<ViewerDialog>(platform, list, window->Current(), window.get());
        if (!viewer->Form_Load(source, path))
            return nullptr;
        viewer->show();
        if (!QTest::qWaitForWindowExposed(viewer.get()))
            return nullptr;
        return viewer;
    }

    // Bound to the main window's list, which lives as long as window does.
    QListWidget &list;
};

PictureView &View(ViewerDialog &viewer)
{
    // The picture widget inside the viewer; its geometry is the rectangle that fitting and
    // dragging move.
    return *viewer.Form().Image1;
}

QRgb ShownColour(ViewerDialog &viewer)
{
    // The test pictures are one colour each, so the top-left pixel is enough to tell which picture
    // is held.
    return View(viewer).Picture().pixel(0, 0);
}

void SendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    // button is the button that changed, and buttons is the state after the event. The global
    // position is mapped from the local one. sendEvent delivers at once, with no event loop run.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press at from and one move to to, with the left button held; both
// positions relative to the picture where it is at the time.
void Drag(PictureView &view, QPoint from, QPoint to)
{
    SendMouse(&view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    // A move reports no changed button, while buttons still holds the left one, as a real drag
    // does.
    SendMouse(&view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
}

// The menu's captions in order, a separator as "-" and a submenu's
// entries in brackets after its caption.
QStringList Captions(const QMenu &menu)
{
    // For example, a submenu entry yields its caption followed by one item such as "[平铺,拉伸,居中]".
    QStringList captions;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            captions << "-";
            continue;
        }
        captions << action->text();
        if (action->menu())
            captions << "[" + Captions(*action->menu()).join(",") + "]";
    }
    return captions;
}

// The screen as an independent tool grabs it.
QImage GrabRootWindow(const QString &folder)
{
    // ImageMagick's import writes the root window to root.png in the given folder, overwriting any
    // earlier grab. If the tool fails, the file is missing and the image returned is null.
    const QString path = folder + "/root.png";
    QProcess import;
    import.start("import", {"-window", "root", path});
    import.waitForFinished();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// What another X client pastes from the clipboard as PNG (xclip, as a user's
// image editor asks for it); a null picture when nothing came. The event loop runs
// meanwhile, so that this program can answer as the clipboard's owner.
QImage PastedByAnotherProgram()
{
    QProcess xclip;
    // Asks for the clipboard selection as image/png and writes it to standard output.
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms for up to 10 s. qWait runs the event loop, so this process can serve
    // xclip's request; a blocking wait would hold the request until xclip gave up.
    while (xclip.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        QTest::qWait(20);
    // Still running after 10 s means no answer came, so xclip is killed and reaped before
    // returning a null picture.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    // A failed exit, such as when no PNG is offered, gives a null picture too.
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return {};
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

bool OnCiScreen()
{
    // True only when the primary screen's logical size is exactly 1024 × 768.
    return QGuiApplication::primaryScreen()->geometry().size() == Screen;
}
}

class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    void fitRect_data();
    void fitRect();
    void originalSizeRect_data();
    void originalSizeRect();
    void dragRect_data();
    void dragRect();
    void dragRevealsTheRightPartAndStops();
    void installsShownFile_data();
    void installsShownFile();

    void desktopFromName_data();
    void desktopFromName();
    void desktopSettingPerStyle_data();
    void desktopSettingPerStyle();
    void refusingDesktopInstallsNothing_data();
    void refusingDesktopInstallsNothing();
    void xfceSetsEveryMonitor();
    void plasmaScriptPerStyle_data();
    void plasmaScriptPerStyle();
    void otherStyleCodesDoNothing();
    void rootWindowShowsTheWallpaper_data();
    void rootWindowShowsTheWallpaper();

    void opensFittedWithItsMenu();
    void fitAndOriginalSize();
    void dragsOnlyAtOriginalSize();
    void keys_data();
    void keys();
    void unreadableNeighbourBeepsAndStays();
    void steppedWidePictureStartsAtTheLeftEdge();
    void copyPutsTheWholePicture();
    void copiedPictureReachesAnotherProgram();
    void wallpaperFile_data();
    void wallpaperFile();
    void unwritableWallpaperFileInstallsNothing();
    void mouseOpensTheMenuAndDoubleClickCloses();
    void launcherOpensModallyAndClosesOnUnreadable();
    void viewerCoversTheScreen();

private:
    void SkipOffCiScreen();
};

void TestViewer::SkipOffCiScreen()
{
    if (!OnCiScreen())
        QSKIP("the layouts are worked out for a 1024 x 768 screen");
}

void TestViewer::fitRect_data()
{
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QRect>("fitted");

    // Each axis is handled on its own. A side larger than the screen is clamped to it, and any
    // room left is split in half, rounding down. For 3000 × 500: width 1024, height 500, top (768
    // − 500) / 2 = 134. For 401 × 301: (1024 − 401) / 2 = 311.5 gives 311, and 233.5 gives 233.
    QTest::newRow("wider only: squeezed across") << QSize(3000, 500) << QRect(0, 134, 1024, 500);
    QTest::newRow("smaller: unscaled, centred") << QSize(400, 300) << QRect(312, 234, 400, 300);
    QTest::newRow("larger both ways: fills") << QSize(3000, 2000) << QRect(0, 0, 1024, 768);
    QTest::newRow("taller only") << QSize(500, 2000) << QRect(262, 0, 500, 768);
    QTest::newRow("screen size") << QSize(1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("odd margins round down") << QSize(401, 301) << QRect(311, 233, 401, 301);
}

void TestViewer::fitRect()
{
    QFETCH(QSize, natural);
    QFETCH(QRect, fitted);

    QCOMPARE(FitRect(natural, Screen), fitted);
}

// clang-format off
void TestViewer::originalSizeRect_data()
{
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QRect>("original");

    // The natural size is kept. An axis that fits the screen is centred, while an axis larger than
    // it keeps the given top-left coordinate. For 3000 × 500 at (−700, 0): x stays at −700, and y
    // is centred to (768 − 500) / 2 = 134.
    QTest::newRow("wide after fit: top-left part")
        << QSize(3000, 500) << QPoint(0, 134) << QRect(0, 134, 3000, 500);
    QTest::newRow("small: centred") << QSize(400, 300) << QPoint(312, 234) << QRect(312, 234, 400, 300);
    QTest::newRow("large after fit: top-left part")
        << QSize(3000, 2000) << QPoint(0, 0) << QRect(0, 0, 3000, 2000);
    QTest::newRow("large, dragged: stays") << QSize(3000, 2000) << QPoint(-500, -300) << QRect(-500, -300, 3000, 2000);
    QTest::newRow("wide, dragged: centred down, left stays")
        << QSize(3000, 500) << QPoint(-700, 0) << QRect(-700, 134, 3000, 500);
}
// clang-format on

void TestViewer::originalSizeRect()
{
    QFETCH(QSize, natural);
    QFETCH(QPoint, topLeft);
    QFETCH(QRect, original);

    QCOMPARE(OriginalSizeRect(natural, topLeft, Screen), original);
}

// clang-format off
void TestViewer::dragRect_data()
{
    QTest::addColumn<QRect>("view");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("moved");

    // Pressed at (500, 400) of the picture.
    QTest::newRow("large, left: follows")
        << QRect(0, 0, 3000, 2000) << QPoint(400, 400) << QRect(-100, 0, 3000, 2000);
    QTest::newRow("large, up and left") << QRect(0, 0, 3000, 2000) << QPoint(450, 330) << QRect(-50, -70, 3000, 2000);
    QTest::newRow("large at its top-left, right and down: held")
        << QRect(0, 0, 3000, 2000) << QPoint(600, 500) << QRect(0, 0, 3000, 2000);
    QTest::newRow("large, moved, back right") << QRect(-300, -200, 3000, 2000) << QPoint(600, 450)
                                              << QRect(-200, -150, 3000, 2000);
    // The right edge is at −1980 + 3000 = 1020, already inside 1024, so moving further left is
    // held.
    QTest::newRow("right edge just inside: held") << QRect(-1980, 0, 3000, 2000) << QPoint(400, 400)
                                                  << QRect(-1980, 0, 3000, 2000);
    QTest::newRow("right edge just outside: one step past")
        << QRect(-1970, 0, 3000, 2000) << QPoint(400, 400) << QRect(-2070, 0, 3000, 2000);
    QTest::newRow("left edge just outside: one step past")
        << QRect(-20, 0, 3000, 2000) << QPoint(600, 400) << QRect(80, 0, 3000, 2000);
    QTest::newRow("wide: never moves down or up")
        << QRect(0, 134, 3000, 500) << QPoint(400, 500) << QRect(-100, 134, 3000, 500);
    QTest::newRow("wide: up") << QRect(0, 134, 3000, 500) << QPoint(500, 300) << QRect(0, 134, 3000, 500);
    // A picture no larger than the screen on either axis is never moved.
    QTest::newRow("small: never moves") << QRect(312, 234, 400, 300) << QPoint(0, 0) << QRect(312, 234, 400, 300);
    QTest::newRow("screen size: never moves")
        << QRect(0, 0, 1024, 768) << QPoint(0, 0) << QRect(0, 0, 1024, 768);
}
// clang-format on

void TestViewer::dragRect()
{
    QFETCH(QRect, view);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, moved);

    QCOMPARE(DragRect(view, QPoint(500, 400), pointer, Screen), moved);
}

void TestViewer::dragRevealsTheRightPartAndStops()
{
    QRect view(0, 0, 3000, 2000);
    // Each call is a step of 100 to the left, taken only while the right edge is still past 1024.
    // All calls after the twentieth are held.
    for (int move = 0; move < 100; ++move)
        view = DragRect(view, QPoint(500, 400), QPoint(400, 400), Screen);

    // 19 steps of 100 leave the right edge at 1100; the 20th carries it to 1000.
    QCOMPARE(view, QRect(-2000, 0, 3000, 2000));
    QVERIFY(view.left() + view.width() <= Screen.width());
    QVERIFY(view.left() + view.width() > Screen.width() - 100);
}

void TestViewer::installsShownFile_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("itself");

    // Only the list source with a path ending in lower-case ".bmp" installs the shown file itself.
    // Upper or mixed case, other types, and a missing dot do not. A composed picture never
    // installs itself, whatever its path.
    QTest::newRow("list, .bmp") << 0 << "/p/a.bmp" << true;
    QTest::newRow("list, .BMP") << 0 << "/p/a.BMP" << false;
    QTest::newRow("list, .Bmp") << 0 << "/p/a.Bmp" << false;
    QTest::newRow("list, .jpg") << 0 << "/p/a.jpg" << false;
    QTest::newRow("list, bmp without dot") << 0 << "/p/abmp" << false;
    QTest::newRow("list, only .bmp") << 0 << ".bmp" << true;
    QTest::newRow("composed, source .bmp") << 1 << "/p/a.bmp" << false;
    QTest::newRow("composed") << 1 << "/prog/temp.bmp" << false;
}

void TestViewer::installsShownFile()
{
    QFETCH(int, source);
    QFETCH(QString, path);
    QFETCH(bool, itself);

    QCOMPARE(InstallsShownFile(source, path), itself);
}

void TestViewer::desktopFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("desktop");

    QTest::newRow("GNOME") << "GNOME" << int(DesktopKind::Gnome);
    QTest::newRow("Ubuntu") << "ubuntu:GNOME" << int(DesktopKind::Gnome);
    QTest::newRow("GNOME Classic") << "GNOME-Classic:GNOME" << int(DesktopKind::Gnome);
    QTest::newRow("Unity") << "Unity" << int(DesktopKind::Gnome);
    QTest::newRow("Budgie") << "Budgie:GNOME" << int(DesktopKind::Gnome);
    QTest::newRow("Cinnamon") << "X-Cinnamon" << int(DesktopKind::Cinnamon);
    QTest::newRow("MATE") << "MATE" << int(DesktopKind::Mate);
    QTest::newRow("XFCE") << "XFCE" << int(DesktopKind::Xfce);
    QTest::newRow("Plasma") << "KDE" << int(DesktopKind::Plasma);
    QTest::newRow("LXQt") << "LXQt" << int(DesktopKind::Lxqt);
    // The name is split at colons, and the first known desktop decides. "ubuntu:GNOME" reaches
    // GNOME after the unknown "ubuntu", and the unknown "Foo" is passed over for XFCE.
    QTest::newRow("unknown first, known after") << "Foo:XFCE" << int(DesktopKind::Xfce);
    QTest::newRow("unknown") << "i3" << int(DesktopKind::None);
    QTest::newRow("none") << "" << int(DesktopKind::None);
}

void TestViewer::desktopFromName()
{
    QFETCH(QString, name);
    QFETCH(int, desktop);

    QCOMPARE(int(DesktopFromName(name)), desktop);
}

// clang-format off
void TestViewer::desktopSettingPerStyle_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<QStringList>>("commands");

    const QString gnome = "org.gnome.desktop.background";
    const QString cinnamon = "org.cinnamon.desktop.background";
    const QString mate = "org.mate.background";
    const QString path = "/home/u/.local/share/Imbrivo/KRPIC.bmp";
    const QString uri = "file://" + path;
    // Both keys are asked whether they can be written before either is.
    QTest::newRow("GNOME tiled") << "GNOME" << path << 0
                                 << QList<QStringList>{
                                        {"gsettings", "writable", gnome, "picture-options"},
                                        {"gsettings", "writable", gnome, "picture-uri"},
                                        {"gsettings", "set", gnome, "picture-options", "wallpaper"},
                                        {"gsettings", "set", gnome, "picture-uri", uri},
                                        {"gsettings", "set", gnome, "picture-uri-dark", uri},
                                    };
    // In the URI, the space becomes %20 and the percent sign %25.
    QTest::newRow("GNOME stretched, a name to quote")
        << "ubuntu:GNOME" << "/home/u/my pics/50%.bmp" << 1
        << QList<QStringList>{
               {"gsettings", "writable", gnome, "picture-options"},
               {"gsettings", "writable", gnome, "picture-uri"},
               {"gsettings", "set", gnome, "picture-options", "stretched"},
               {"gsettings", "set", gnome, "picture-uri", "file:///home/u/my%20pics/50%25.bmp"},
               {"gsettings", "set", gnome, "picture-uri-dark", "file:///home/u/my%20pics/50%25.bmp"},
           };
    QTest::newRow("Cinnamon centred")
        << "X-Cinnamon" << path << 2
        << QList<QStringList>{
               {"gsettings", "writable", cinnamon, "picture-options"},
               {"gsettings", "writable", cinnamon, "picture-uri"},
               {"gsettings", "set", cinnamon, "picture-options", "centered"},
               {"gsettings", "set", cinnamon, "picture-uri", uri},
           };
    // MATE takes the plain path under picture-filename, not a URI.
    QTest::newRow("MATE tiled") << "MATE" << path << 0
                                << QList<QStringList>{
                                       {"gsettings", "writable", mate, "picture-options"},
                                       {"gsettings", "writable", mate, "picture-filename"},
                                       {"gsettings", "set", mate, "picture-options", "wallpaper"},
                                       {"gsettings", "set", mate, "picture-filename", path},
                                   };
    // LXQt is set with one pcmanfm-qt call, with no writable check first. The mode flags are tile,
    // stretch and center.
    QTest::newRow("LXQt tiled") << "LXQt" << path << 0
                                << QList<QStringList>{
                                       {"pcmanfm-qt", "--set-wallpaper=" + path, "--wallpaper-mode=tile"},
                                   };
    QTest::newRow("LXQt stretched") << "LXQt" << path << 1
                                    << QList<QStringList>{
                                           {"pcmanfm-qt", "--set-wallpaper=" + path, "--wallpaper-mode=stretch"},
                                       };
    QTest::newRow("LXQt centred") << "LXQt" << path << 2
                                  << QList<QStringList>{
                                         {"pcmanfm-qt", "--set-wallpaper=" + path, "--wallpaper-mode=center"},
                                     };
}
// clang-format on

void TestViewer::desktopSettingPerStyle()
{
    QFETCH(QString, desktop);
    QFETCH(QString, path);
    QFETCH(int, style);
    QFETCH(QList<QStringList>, commands);

    FakeCommandRunner runner;
    // Every gsettings call answers "true", so the writable checks pass. The rows for other
    // desktops never call gsettings.
    runner.outputs["gsettings"] = "true\n";
    DesktopWallpaper wallpaper(runner, desktop, "/unused/KRPIC.bmp");
    QVERIFY(wallpaper.SetWallpaper(path, style));
    // The full list of commands is compared in order, arguments included.
    QCOMPARE(runner.commands, commands);
}

// A desktop whose tool runs and says no keeps its wallpaper: nothing is written
// after a locked key, and the root window, which its own window covers, is left alone.
// clang-format off
void TestViewer::refusingDesktopInstallsNothing_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("answers"); // what gsettings says to writable
    QTest::addColumn<QString>("failing"); // a program that exits with an error
    QTest::addColumn<int>("commands");

    // The count is how many commands ran before the attempt was given up. With a locked key, the
    // first writable check answers false and the second key is never asked.
    QTest::newRow("GNOME, a key locked")   << "GNOME" << "false\n" << ""             << 1;
    QTest::newRow("MATE, gsettings fails") << "MATE"  << "true\n"  << "gsettings"    << 1;
    QTest::newRow("XFCE, no xfconfd")      << "XFCE"  << ""        << "xfconf-query" << 2;
    QTest::newRow("Plasma, no shell")      << "KDE"   << ""        << "dbus-send"    << 1;
    QTest::newRow("LXQt refuses")          << "LXQt"  << ""        << "pcmanfm-qt"   << 1;
}
// clang-format on

void TestViewer::refusingDesktopInstallsNothing()
{
    QFETCH(QString, desktop);
    QFETCH(QString, answers);
    QFETCH(QString, failing);
    QFETCH(int, commands);

    FakeCommandRunner runner;
    runner.outputs["gsettings"] = answers;
    if (!failing.isEmpty())
        runner.failing << failing;
    // A picture that paints the root window, were it tried.
    QTemporaryDir dir;
    const QString path = WritePicture(dir.filePath("a.bmp"), Filled(64, 48, Qt::red), "bmp");
    DesktopWallpaper wallpaper(runner, desktop, dir.filePath("KRPIC.bmp"));
    // Style 1 is requested. The call must report failure.
    QVERIFY(!wallpaper.SetWallpaper(path, 1));
    QCOMPARE(runner.commands.size(), commands);
    for (const QStringList &command : std::as_const(runner.commands))
        QVERIFY2(command.value(1) != "set" || !failing.isEmpty(), qPrintable(command.join(' ')));
}

void TestViewer::xfceSetsEveryMonitor()
{
    FakeCommandRunner runner;
    // The listing names two monitors through their last-image properties. The color-style line
    // repeats the HDMI monitor, and the desktop-icons line names none.
    runner.outputs["xfconf-query"] = "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
                                     "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                     "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
                                     "/desktop-icons/style\n";
    DesktopWallpaper wallpaper(runner, "XFCE", "/unused/KRPIC.bmp");
    // Style 1 is written as image-style 3.
    QVERIFY(wallpaper.SetWallpaper("/w/a.bmp", 1));

    const QString hdmi = "/backdrop/screen0/monitorHDMI-1/workspace0/";
    const QString edp = "/backdrop/screen0/monitoreDP-1/workspace0/";
    // Each monitor appears once, in listing order, with image-style set before last-image. -n
    // creates a property that does not exist yet.
    const QList<QStringList> commands{
        {"xfconf-query", "-c", "xfce4-desktop", "-l"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", hdmi + "image-style", "-n", "-t", "int", "-s", "3"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", hdmi + "last-image", "-n", "-t", "string", "-s", "/w/a.bmp"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", edp + "image-style", "-n", "-t", "int", "-s", "3"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", edp + "last-image", "-n", "-t", "string", "-s", "/w/a.bmp"},
    };
    QCOMPARE(runner.commands, commands);

    // A desktop that has never had a picture lists none: the first monitor's is made.
    runner.commands.clear();
    runner.outputs.clear();
    // With the outputs cleared, the listing is empty, so the first monitor's path is made up and
    // style 0 is written as 2.
    QVERIFY(wallpaper.SetWallpaper("/w/a.bmp", 0));
    QCOMPARE(runner.commands.size(), 3);
    QCOMPARE(runner.commands[1].mid(3, 2), (QStringList{"-p", "/backdrop/screen0/monitor0/workspace0/image-style"}));
    QCOMPARE(runner.commands[1].last(), QString("2"));
    QCOMPARE(runner.commands[2].mid(3, 2), (QStringList{"-p", "/backdrop/screen0/monitor0/workspace0/last-image"}));
}

void TestViewer::plasmaScriptPerStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("fillMode");

    // Fill modes: tiled is 3, stretched 0, centred 6.
    QTest::newRow("tiled") << 0 << 3;
    QTest::newRow("stretched") << 1 << 0;
    QTest::newRow("centred") << 2 << 6;
}

void TestViewer::plasmaScriptPerStyle()
{
    QFETCH(int, style);
    QFETCH(int, fillMode);

    FakeCommandRunner runner;
    DesktopWallpaper wallpaper(runner, "KDE", "/unused/KRPIC.bmp");
    // The space and the quotes must reach the script as %20 and %22 in the file URL, so the quoted
    // string in the script stays whole.
    QVERIFY(wallpaper.SetWallpaper("/w/say \"hi\".bmp", style));

    QCOMPARE(runner.commands.size(), 1);
    const QStringList command = runner.commands.first();
    QCOMPARE(command.mid(0, 6), (QStringList{"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell",
                                             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript"}));
    // The seventh argument is the script, with dbus-send's "string:" type prefix.
    const QString script = command.at(6);
    QVERIFY(script.startsWith("string:"));
    QVERIFY2(script.contains("writeConfig(\"Image\", \"file:///w/say%20%22hi%22.bmp\")"), qPrintable(script));
    QVERIFY2(script.contains(QString("writeConfig(\"FillMode\", %1)").arg(fillMode)), qPrintable(script));
    QVERIFY(script.contains("wallpaperPlugin = \"org.kde.image\""));
}

void TestViewer::otherStyleCodesDoNothing()
{
    // Codes outside 0 to 2, including the largest 16-bit value, are refused before any command
    // runs.
    for (const int style : {-1, 3, 32767}) {
        FakeCommandRunner runner;
        DesktopWallpaper wallpaper(runner, "GNOME", "/unused/KRPIC.bmp");
        QVERIFY(!wallpaper.SetWallpaper("/w/a.bmp", style));
        QVERIFY(runner.commands.isEmpty());
    }
}

void TestViewer::rootWindowShowsTheWallpaper_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<int>("style");

    QTest::newRow("tiled") << "" << 0;
    QTest::newRow("stretched") << "" << 1;
    QTest::newRow("centred") << "" << 2;
    // GNOME is named, but gsettings is reported missing, so the root window is painted after the
    // desktop tool has been tried.
    QTest::newRow("desktop's tool missing: centred on the root") << "GNOME" << 2;
}

void TestViewer::rootWindowShowsTheWallpaper()
{
    QFETCH(QString, desktop);
    QFETCH(int, style);

    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server");
    if (!qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"))
        QSKIP("a desktop is running: its wallpaper is not the test's to change");
    SkipOffCiScreen();

    const QImage picture = Quadrants();
    QTemporaryDir dir;
    const QString path = WritePicture(dir.filePath("wall.bmp"), picture, "bmp");

    // The style's colours at screen points, and what the desktop was asked first.
    FakeCommandRunner withoutTool;
    withoutTool.missing << "gsettings";
    ProcessCommandRunner real;
    // The real runner is used when no desktop is named. The fake one is used when the desktop's
    // tool must appear missing.
    CommandRunner &runner = desktop.isEmpty() ? static_cast<CommandRunner &>(real) : withoutTool;
    DesktopWallpaper wallpaper(runner, desktop, dir.filePath("KRPIC.bmp"));
    QVERIFY(wallpaper.SetWallpaper(path, style));
    // When no desktop is named, nothing goes through the fake. When GNOME is named, at least one
    // command is tried there first.
    QCOMPARE(withoutTool.commands.isEmpty(), desktop.isEmpty());

    const QImage root = GrabRootWindow(dir.path());
    QCOMPARE(root.size(), Screen);
    struct Probe
    {
        QPoint at;
        QColor colour;
    };
    QList<Probe> probes;
    // clang-format off
    if (style == 0) {
        // Tiled from the top-left corner: every 64 x 48 cell is the picture.
        probes = {{{5, 5}, Qt::red},         {{64 + 40, 5}, Qt::green},     {{64 * 7 + 5, 48 * 3 + 30}, Qt::blue},
                  {{1020, 765}, Qt::yellow}, {{64 * 15 + 40, 48 * 15 + 2}, Qt::green}};
    } else if (style == 1) {
        // Stretched, each quarter fills a quarter of the screen, so (500, 370) lies in the
        // top-left one.
        probes = {{{10, 10}, Qt::red}, {{1000, 10}, Qt::green}, {{10, 750}, Qt::blue}, {{1000, 750}, Qt::yellow},
                  {{500, 370}, Qt::red}};
    } else {
        // Centred at (480, 360) on black.
        probes = {{{482, 362}, Qt::red}, {{541, 406}, Qt::yellow}, {{478, 362}, Qt::black}, {{10, 10}, Qt::black},
                  {{1000, 750}, Qt::black}};
    }
    // clang-format on
    for (const Probe &probe : probes) {
        // Each channel may differ by up to 8 from the expected colour.
        QVERIFY2(Near(root.pixel(probe.at), probe.colour, 8),
                 qPrintable(QString("at %1,%2: %3, expected %4")
                                .arg(probe.at.x())
                                .arg(probe.at.y())
                                .arg(QColor(root.pixel(probe.at)).name(), probe.colour.name())));
    }

    // The root pixmap properties name the picture, so that it stays.
    QProcess xprop;
    // Each of the two root properties prints one line ending in a pixmap id after "#".
    xprop.start("xprop", {"-root", "_XROOTPMAP_ID", "ESETROOT_PMAP_ID"});
    xprop.waitForFinished();
    const QStringList lines = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("_XROOTPMAP_ID(PIXMAP): pixmap id # 0x"), qPrintable(lines[0]));
    // Both properties must name the same pixmap.
    QCOMPARE(lines[1].section('#', 1), lines[0].section('#', 1));
}

void TestViewer::opensFittedWithItsMenu()
{
    SkipOffCiScreen();
    ViewerWindow w;
    w.Entry("wide.png", {3000, 500}, Qt::darkGreen);
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);

    // The viewer is a frameless, modal window covering the whole 1024 × 768 screen.
    QCOMPARE(viewer->geometry(), QRect(QPoint(0, 0), Screen));
    QVERIFY(viewer->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(viewer->isModal());
    // This is FitRect's result for 3000 × 500.
    QCOMPARE(View(*viewer).geometry(), QRect(0, 134, 1024, 500));
    QVERIFY(View(*viewer).Stretch());
    // The view keeps the picture at its natural size, and Stretch decides how it is drawn.
    QCOMPARE(View(*viewer).Picture().size(), QSize(3000, 500));
    QVERIFY(viewer->Form().mImgSA->isChecked());
    QVERIFY(!viewer->Form().mImgSB->isChecked());
    QVERIFY(!viewer->Panning());

    // clang-format off
    const QStringList captions{"适合屏幕", "原始大小", "-", "复制图像", "设为桌面", "[平铺,拉伸,居中]", "-",
                               "关闭全屏   ESC"};
    // clang-format on
    QCOMPARE(Captions(viewer->mImg2()), captions);
}

void TestViewer::fitAndOriginalSize()
{
    SkipOffCiScreen();
    ViewerWindow w;
    w.Entry("large.png", {3000, 2000}, Qt::darkGreen);
    w.Entry("small.png", {400, 300}, Qt::darkBlue);
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    PictureView &view = View(*viewer);
    QCOMPARE(view.geometry(), QRect(0, 0, 1024, 768));

    // Original size puts the picture at OriginalSizeRect's top-left part, (0, 0) at 3000 × 2000.
    viewer->Form().mImgSB->trigger();
    QCOMPARE(view.geometry(), QRect(0, 0, 3000, 2000));
    QVERIFY(!view.Stretch());
    QVERIFY(viewer->Form().mImgSB->isChecked());
    QVERIFY(!viewer->Form().mImgSA->isChecked());

    viewer->Form().mImgSA->trigger();
    QCOMPARE(view.geometry(), QRect(0, 0, 1024, 768));
    QVERIFY(view.Stretch());
    // A second trigger of the checked fit entry leaves it checked and changes nothing.
    viewer->Form().mImgSA->trigger();
    QCOMPARE(view.geometry(), QRect(0, 0, 1024, 768));
    QVERIFY(viewer->Form().mImgSA->isChecked());

    // Switching to the small picture and then to original size centres it at ((1024 − 400) / 2,
    // (768 − 300) / 2).
    QVERIFY(viewer->ShowPicture(w.list.item(1)->text()));
    viewer->Form().mImgSB->trigger();
    QCOMPARE(view.geometry(), QRect(312, 234, 400, 300));
}

void TestViewer::dragsOnlyAtOriginalSize()
{
    SkipOffCiScreen();
    ViewerWindow w;
    w.Entry("large.png", {3000, 2000}, Qt::darkGreen);
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    PictureView &view = View(*viewer);

    // Fit mode: a left press arms nothing and the picture stays.
    Drag(view, {500, 400}, {300, 300});
    SendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {300, 300});
    QVERIFY(!viewer->Panning());
    QCOMPARE(view.geometry(), QRect(0, 0, 1024, 768));

    viewer->Form().mImgSB->trigger();
    // A press at (500, 400) and a move to (300, 300) make a step of (−200, −100), which both axes
    // of the 3000 × 2000 picture can take.
    Drag(view, {500, 400}, {300, 300});
    QVERIFY(viewer->Panning());
    QCOMPARE(view.geometry(), QRect(-200, -100, 3000, 2000));
    const QCursor cursor = view.cursor();
    // While panning, the cursor is a 32 × 32 bitmap with its hot spot at (16, 14).
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QCOMPARE(cursor.hotSpot(), QPoint(16, 14));

    // The press point is under the pointer again: a move there is no step.
    SendMouse(&view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {500, 400});
    QCOMPARE(view.geometry(), QRect(-200, -100, 3000, 2000));
    // Moving without the button held does nothing.
    SendMouse(&view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {100, 100});
    QCOMPARE(view.geometry(), QRect(-200, -100, 3000, 2000));

    SendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {500, 400});
    // The release clears the view's own cursor, so no cursor is set on it any more.
    QVERIFY(!view.testAttribute(Qt::WA_SetCursor));

    // Returning to fit ends panning and restores the fitted rectangle.
    viewer->Form().mImgSA->trigger();
    QVERIFY(!viewer->Panning());
    QCOMPARE(view.geometry(), QRect(0, 0, 1024, 768));
}

void TestViewer::keys_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("key");
    // The open column says whether the viewer is still visible after the key.
    QTest::addColumn<int>("shownRow"); // -1: the composed picture
    QTest::addColumn<bool>("open");

    QTest::newRow("right: next") << 0 << 0 << int(Qt::Key_Right) << 1 << true;
    QTest::newRow("down: next") << 0 << 1 << int(Qt::Key_Down) << 2 << true;
    QTest::newRow("left: previous") << 0 << 2 << int(Qt::Key_Left) << 1 << true;
    QTest::newRow("up: previous") << 0 << 1 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("right on the last: nothing") << 0 << 2 << int(Qt::Key_Right) << 2 << true;
    QTest::newRow("down on the last: nothing") << 0 << 2 << int(Qt::Key_Down) << 2 << true;
    QTest::newRow("left on the first: nothing") << 0 << 0 << int(Qt::Key_Left) << 0 << true;
    QTest::newRow("up on the first: nothing") << 0 << 0 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("other key: nothing") << 0 << 1 << int(Qt::Key_Space) << 1 << true;
    QTest::newRow("escape closes") << 0 << 1 << int(Qt::Key_Escape) << 1 << false;
    QTest::newRow("enter closes") << 0 << 1 << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("keypad enter closes") << 0 << 1 << int(Qt::Key_Enter) << 1 << false;
    QTest::newRow("composed: right does nothing") << 1 << 0 << int(Qt::Key_Right) << -1 << true;
    QTest::newRow("composed: left does nothing") << 1 << 1 << int(Qt::Key_Left) << -1 << true;
    QTest::newRow("composed: escape closes") << 1 << 1 << int(Qt::Key_Escape) << -1 << false;
}

void TestViewer::keys()
{
    QFETCH(int, source);
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(int, shownRow);
    QFETCH(bool, open);

    ViewerWindow w;
    // Colour i belongs to row i. The three formats mean stepping reads a PNG, a JPEG and a BMP.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    w.Entry("a.png", {200, 100}, colours[0]);
    w.Entry("b.jpg", {300, 100}, colours[1], "jpeg");
    w.Entry("c.bmp", {400, 100}, colours[2], "bmp");
    std::unique_ptr<ViewerDialog> viewer;
    if (source == 0) {
        viewer = w.OpenFromList(startRow);
    } else {
        // With a composed picture, the row is still selected, so a key can be shown to leave the
        // current row alone.
        w.window->Current().Select(startRow);
        viewer = w.OpenComposed(Filled(120, 80, Qt::magenta));
    }
    QVERIFY(viewer);
    // The spy is attached after opening, so it counts only changes made by the key.
    QSignalSpy changed(&w.window->Current(), &CurrentEntry::Changed);

    QTest::keyClick(viewer.get(), Qt::Key(key));

    QCOMPARE(viewer->isVisible(), open);
    QCOMPARE(w.window->Current().Row(), shownRow < 0 ? startRow : shownRow);
    // Changed fires once when the key moved to another row, and not at all otherwise.
    QCOMPARE(changed.size(), shownRow >= 0 && shownRow != startRow ? 1 : 0);
    const QColor shown = shownRow < 0 ? QColor(Qt::magenta) : colours[shownRow];
    // A nearness test, because the JPEG entry does not keep its colour exactly.
    QVERIFY(Near(ShownColour(*viewer), shown));
    QCOMPARE(w.beeper.beeps, 0);
}

void TestViewer::unreadableNeighbourBeepsAndStays()
{
    ViewerWindow w;
    w.Entry("a.png", {200, 100}, Qt::red);
    const QString broken = WriteBytes(w.dir.filePath("b.jpg"), "not a picture");
    // Row 1 is a text file with a picture's name, and row 2 does not exist.
    w.list.addItem(broken);
    w.list.addItem(w.dir.filePath("missing.png"));
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    viewer->Form().mImgSB->trigger();
    QSignalSpy changed(&w.window->Current(), &CurrentEntry::Changed);

    // The step to the unreadable row 1 beeps once and stays. It does not skip on to row 2, it
    // keeps the red picture, and it leaves original size chosen.
    QTest::keyClick(viewer.get(), Qt::Key_Right);

    QCOMPARE(w.beeper.beeps, 1);
    QCOMPARE(w.window->Current().Row(), 0);
    QCOMPARE(changed.size(), 0);
    QVERIFY(Near(ShownColour(*viewer), Qt::red));
    QVERIFY(viewer->Form().mImgSB->isChecked());
    QVERIFY(viewer->isVisible());
}

void TestViewer::steppedWidePictureStartsAtTheLeftEdge()
{
    SkipOffCiScreen();
    ViewerWindow w;
    w.Entry("small.png", {400, 300}, Qt::red);
    w.Entry("wide.jpg", {3000, 500}, Qt::blue, "jpeg");
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    viewer->Form().mImgSB->trigger();
    QCOMPARE(View(*viewer).geometry(), QRect(312, 234, 400, 300));

    QTest::keyClick(viewer.get(), Qt::Key_Right);

    // The step returns to fit: the wide picture gets FitRect's rectangle, and the fit entry is
    // checked again.
    QCOMPARE(View(*viewer).geometry(), QRect(0, 134, 1024, 500));
    QVERIFY(viewer->Form().mImgSA->isChecked());
    QCOMPARE(w.window->Current().Row(), 1);
}

void TestViewer::copyPutsTheWholePicture()
{
    ViewerWindow w;
    QImage picture(3000, 500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The red strip fills the last 100 columns, so a copy of only the visible part would miss it
    // at original size.
    QPainter(&picture).fillRect(2900, 0, 100, 500, Qt::red);
    w.list.addItem(WritePicture(w.dir.filePath("wide.png"), picture));
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);

    viewer->Form().mImgCopy->trigger();
    // A tolerance of 0 asks for every pixel, which PNG keeps exactly.
    QVERIFY_IMAGES_NEAR(w.clipboard.image, picture, 0);

    // At original size, dragged: still the whole picture.
    viewer->Form().mImgSB->trigger();
    Drag(View(*viewer), {500, 100}, {100, 100});
    // The fake clipboard is emptied first, so the second check sees a fresh copy.
    w.clipboard.image = QImage();
    viewer->Form().mImgCopy->trigger();
    QVERIFY_IMAGES_NEAR(w.clipboard.image, picture, 0);
    QVERIFY(viewer->isVisible());
}

// The real clipboard, read by another program: every pixel of the picture shown, and
// still there after the viewer has closed while the program runs on.
void TestViewer::copiedPictureReachesAnotherProgram()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server");
    ViewerWindow w;
    // Every pixel different from its neighbours, an odd size, and a picture read from a JPEG.
    QImage picture(301, 157, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, (x * 7 + y * 13) % 256));
    }
    w.list.addItem(WritePicture(w.dir.filePath("shown.jpg"), picture, "jpeg"));
    QtClipboard clipboard;
    // Every service is the window's fake except the clipboard, which is the real one.
    const Platform platform{w.messages, w.folder, w.screen,    w.specialFolders,
                            clipboard,  w.beeper, w.wallpaper, w.browser};
    auto viewer = std::make_unique<ViewerDialog>(platform, w.list, w.window->Current(), w.window.get());
    QVERIFY(viewer->Form_Load(ViewerSource::File, w.list.item(0)->text()));
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    // The comparison is with the decoded picture, not the source, since JPEG changes the pixels.
    const QImage shown = View(*viewer).Picture();
    QCOMPARE(shown.size(), picture.size());

    viewer->Form().mImgCopy->trigger();
    QVERIFY_IMAGES_NEAR(PastedByAnotherProgram(), shown, 0);

    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    QVERIFY(!viewer->isVisible());
    viewer.reset();
    // Even after the viewer is destroyed, the program still serves the copied picture.
    QVERIFY_IMAGES_NEAR(PastedByAnotherProgram(), shown, 0);
}

void TestViewer::wallpaperFile_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("itself");

    QTest::newRow("list, JPEG") << 0 << "a.jpg" << QByteArray("jpeg") << false;
    QTest::newRow("list, .bmp") << 0 << "a.bmp" << QByteArray("bmp") << true;
    QTest::newRow("list, .BMP") << 0 << "a.BMP" << QByteArray("bmp") << false;
    QTest::newRow("list, PNG") << 0 << "a.png" << QByteArray("png") << false;
    QTest::newRow("composed, source .bmp") << 1 << "a.bmp" << QByteArray("bmp") << false;
    QTest::newRow("composed, source JPEG") << 1 << "a.jpg" << QByteArray("jpeg") << false;
}

void TestViewer::wallpaperFile()
{
    QFETCH(int, source);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, itself);

    ViewerWindow w;
    const QString entry = w.Entry(name, {320, 200}, Qt::darkCyan, format);
    const QImage composed = Filled(360, 240, Qt::darkMagenta);
    // For the composed source, the comma operator selects row 0 before the viewer opens on the
    // composed picture.
    auto viewer = source == 0 ? w.OpenFromList(0) : (w.window->Current().Select(0), w.OpenComposed(composed));
    // CurrentImagePath is set to the entry's own file, which the composed rows must not install.
    w.settings.CurrentImagePath = entry;
    QVERIFY(viewer);

    for (const int style : {0, 1, 2}) {
        // The file is removed before each style, so each check of its absence or contents concerns
        // this style alone.
        QFile::remove(w.wallpaper.FilePath());
        (QList<QAction *>{viewer->Form().mImgSetD0, viewer->Form().mImgSetD1, viewer->Form().mImgSetD2})[style]
            ->trigger();

        // Each style's entry installs exactly once, so the record grows by one per style.
        QCOMPARE(w.wallpaper.installed.size(), style + 1);
        QCOMPARE(w.wallpaper.installed.last().style, style);
        if (itself) {
            QCOMPARE(w.wallpaper.installed.last().path, entry);
            QVERIFY(!QFile::exists(w.wallpaper.FilePath()));
            continue;
        }
        QCOMPARE(w.wallpaper.installed.last().path, w.wallpaper.FilePath());
        // identify reports the format and size of the written file. The list source writes the
        // entry's 320 × 200 picture, and the composed source writes the 360 × 240 composed one.
        QCOMPARE(Identify("%m %w %h", w.wallpaper.FilePath()),
                 source == 0 ? QString("BMP3 320 200") : QString("BMP3 360 240"));
        const QImage written(w.wallpaper.FilePath());
        QVERIFY(Near(written.pixel(10, 10), source == 0 ? QColor(Qt::darkCyan) : QColor(Qt::darkMagenta)));
    }
    QCOMPARE(w.beeper.beeps, 0);
    QVERIFY(viewer->isVisible());
}

void TestViewer::unwritableWallpaperFileInstallsNothing()
{
    ViewerWindow w;
    w.Entry("a.jpg", {320, 200}, Qt::darkCyan, "jpeg");
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    // The wallpaper's folder cannot be made: a file stands in its place.
    WriteBytes(w.dir.filePath("appdata"), "in the way");

    viewer->Form().mImgSetD1->trigger();

    // With the file in the way, nothing is installed, and the failure is told by one beep.
    QVERIFY(w.wallpaper.installed.isEmpty());
    QCOMPARE(w.beeper.beeps, 1);
    QVERIFY(viewer->isVisible());

    // The desktop refusing is told the same way; the viewer stays usable.
    QFile::remove(w.dir.filePath("appdata"));
    // Now the file can be written, but the desktop refuses: the install is tried once and a second
    // beep follows.
    w.wallpaper.accepts = false;
    viewer->Form().mImgSetD2->trigger();
    QCOMPARE(w.wallpaper.installed.size(), 1);
    QCOMPARE(w.beeper.beeps, 2);
    // Copy still works after both failures.
    viewer->Form().mImgCopy->trigger();
    QVERIFY(!w.clipboard.image.isNull());
    QVERIFY(viewer->isVisible());
}

void TestViewer::mouseOpensTheMenuAndDoubleClickCloses()
{
    SkipOffCiScreen();
    ViewerWindow w;
    w.Entry("small.png", {400, 300}, Qt::red);
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);

    // On the picture and on the black around it.
    for (QWidget *target : {static_cast<QWidget *>(&View(*viewer)), static_cast<QWidget *>(viewer.get())}) {
        bool shown = false;
        // The zero-delay timer fires once the menu is running. It records whether the menu is the
        // active popup and then closes it. QVERIFY(shown) right after the press needs the timer to
        // have run by then.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activePopupWidget() == &viewer->mImg2();
            viewer->mImg2().close();
        });
        SendMouse(target, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {5, 5});
        QVERIFY(shown);
    }
    QVERIFY(viewer->isVisible());

    // A left double-click on the picture closes the viewer.
    QTest::mouseDClick(&View(*viewer), Qt::LeftButton, Qt::NoModifier, {20, 20});
    QVERIFY(!viewer->isVisible());
}

void TestViewer::launcherOpensModallyAndClosesOnUnreadable()
{
    ViewerWindow w;
    w.Entry("a.png", {200, 100}, Qt::red);
    w.window->Current().Select(0);

    // Unreadable: the launcher returns at once, nothing is left open.
    w.window->Viewer().Open(ViewerSource::File, w.dir.filePath("missing.jpg"));
    QVERIFY(!QApplication::activeModalWidget());
    w.window->Viewer().Open(ViewerSource::Composed, w.folder.tempBitmap);
    QVERIFY(!QApplication::activeModalWidget());

    // Readable: a modal viewer over the main window until Esc.
    bool wasModal = false;
    // RunModal runs the first step, then hands the dialog to the second step while it is open. Its
    // result says whether a viewer appeared.
    const bool opened =
        RunModal<ViewerDialog>([&] { w.window->Viewer().Open(ViewerSource::File, w.list.item(0)->text()); },
                               [&](ViewerDialog &dialog) {
                                   ViewerDialog *viewer = &dialog;
                                   wasModal = viewer->parentWidget() == w.window.get() && viewer->isFullScreen();
                                   QTest::keyClick(viewer, Qt::Key_Escape);
                               });
    QVERIFY(opened);
    QVERIFY(wasModal);
    QVERIFY(!QApplication::activeModalWidget());
    // No viewer is left as a child of the main window once it has closed.
    QVERIFY(w.window->findChildren<ViewerDialog *>().isEmpty());
}

// The viewer covers every pixel of the screen, as the X server has it, at any scale
// factor: a picture of the screen's size fills it edge to edge.
void TestViewer::viewerCoversTheScreen()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server");
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The screen's size in logical pixels, which the picture and the viewer's geometry use.
    const QSize logical = screen->geometry().size();
    ViewerWindow w;
    w.Entry("screen.png", logical, Qt::darkCyan);
    auto viewer = w.OpenFromList(0);
    QVERIFY(viewer);
    QCOMPARE(viewer->geometry(), screen->geometry());
    QCOMPARE(View(*viewer).geometry(), QRect(QPoint(0, 0), logical));

    // The grab is in device pixels. At a device pixel ratio of 1.5, a 1024 × 768 screen grabs as
    // 1536 × 1152.
    const QSize device = (QSizeF(logical) * screen->devicePixelRatio()).toSize();
    QImage root;
    QElapsedTimer timer;
    timer.start();
    // Painting may lag the exposure by a frame.
    do {
        QTest::qWait(50);
        root = GrabRootWindow(w.dir.path());
    } while (!Near(root.pixel(root.width() - 1, root.height() - 1), Qt::darkCyan, 2) && timer.elapsed() < 5000);
    QCOMPARE(root.size(), device);
    // Every seventh pixel in each direction is checked, each within 2 of the picture's colour.
    for (int y = 0; y < root.height(); y += 7) {
        for (int x = 0; x < root.width(); x += 7) {
            const QPoint at(qMin(x, root.width() - 1), qMin(y, root.height() - 1));
            QVERIFY2(Near(root.pixel(at), Qt::darkCyan, 2),
                     qPrintable(QString("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(QColor(root.pixel(at)).name())));
        }
    }
    // The stride of 7 can pass over the last row and column, so the corner is checked on its own.
    QVERIFY(Near(root.pixel(device.width() - 1, device.height() - 1), Qt::darkCyan, 2));
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
