// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainWindow.h"
#include "mainform/JobSettings.h"
#include "tests/support/FakeDesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A temporary folder, made before the fakes that live in it.
struct TemporaryFolder
{
    QTemporaryDir dir;
};

// The main window started on a program folder of its own, which holds the
// given bk/bk.ini (none when bkIni is null).
struct StartedWindow : TemporaryFolder, FakeDesktop
{
    explicit StartedWindow(const QByteArray *bkIni, const std::function<void(QDir)> &prepare = {})
        : FakeDesktop(PortableFolders(dir.path()), dir.filePath("appdata/KRPIC.bmp"))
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

    JobSettings settings;
    std::unique_ptr<MainWindow> window;
};
