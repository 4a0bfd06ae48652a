#pragma once

#include "app/MainWindow.h"
#include "core/JobSettings.h"
#include "platform/Platform.h"
#include "tests/fakes/FakeBeeper.h"
#include "tests/fakes/FakeClipboard.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/fakes/FakeProgramFolder.h"
#include "tests/fakes/FakeScreenMetrics.h"
#include "tests/fakes/FakeSpecialFolders.h"
#include "tests/fakes/FakeWallpaper.h"
#include "tests/fakes/FakeWebBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The main window started on a program folder of its own, which holds the
// given bk/bk.ini (none when bkIni is null).
struct StartedWindow
{
    explicit StartedWindow(const QByteArray *bkIni, const std::function<void(QDir)> &prepare = {})
        : folder(dir.path()), wallpaper(dir.filePath("appdata/KRPIC.bmp")),
          platform{messages, folder, screen, specialFolders, clipboard, beeper, wallpaper, browser}
    {
        QDir programFolder(dir.path());
        if (bkIni) {
            programFolder.mkdir("bk");
            QFile file(programFolder.filePath("bk/bk.ini"));
            if (file.open(QIODevice::WriteOnly))
                file.write(*bkIni);
        }
        if (prepare)
            prepare(programFolder);
        window = std::make_unique<MainWindow>(settings, platform);
    }

    QTemporaryDir dir;
    FakeMessageBoxes messages;
    FakeProgramFolder folder;
    FakeScreenMetrics screen;
    FakeSpecialFolders specialFolders;
    FakeClipboard clipboard;
    FakeBeeper beeper;
    FakeWallpaper wallpaper;
    FakeWebBrowser browser;
    Platform platform;
    JobSettings settings;
    std::unique_ptr<MainWindow> window;
};
