// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"
#include "desktop/DesktopWallpaper.h"
#include "desktop/DesktopWebBrowser.h"
#include "desktop/Platform.h"
#include "desktop/ProcessCommandRunner.h"
#include "desktop/QtBeeper.h"
#include "desktop/QtClipboard.h"
#include "desktop/QtMessageBoxes.h"
#include "desktop/QtScreenMetrics.h"
#include "desktop/StandardSpecialFolders.h"
#include "desktop/ToolkitTexts.h"
#include "engine/ProgramFolders.h"
#include "graphics/FileNames.h"
#include "graphics/InterfaceFont.h"
#include "graphics/MemoryBudget.h"
#include "graphics/MemoryReuse.h"
#include "mainform/JobSettings.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    KeepLargeBlocksForReuse();
    MemoryBudget::Apply(MemoryBudget::BudgetFor(MemoryBudget::UsableMemory()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imbrivo"));
    QApplication::setFont(InterfaceFont());
    // Without them the standard buttons read in English; nothing else changes.
    InstallToolkitTexts();

    JobSettings settings;
    QtMessageBoxes messages;
    const ProgramFolders programFolder =
        LocateProgramFolders(QCoreApplication::applicationDirPath(), StandardUserFolders());
    // An installed program writes into the user's folders; without them the first batch would fail.
    if (!MakeUserFolders(programFolder))
        qWarning("imbrivo: cannot make %s or the folder of %s", qUtf8Printable(programFolder.defaultOutput),
                 qUtf8Printable(programFolder.tempBitmap));
    QtScreenMetrics screen;
    StandardSpecialFolders specialFolders;
    QtClipboard clipboard;
    QtBeeper beeper;
    ProcessCommandRunner commands;
    DesktopWallpaper wallpaper = DesktopWallpaper::ForThisSession(commands);
    DesktopWebBrowser browser;
    const Platform platform{messages, programFolder, screen, specialFolders, clipboard, beeper, wallpaper, browser};

    MainWindow window(settings, platform);
    // The arguments as they came, by their bytes: the toolkit's own list loses a name
    // that is not UTF-8. Its options are gone from argv by now.
    QStringList startFiles;
    for (int at = 1; at < argc; ++at)
        startFiles << PathFromBytes(QByteArray(argv[at]));
    window.AddStartFiles(startFiles);
    window.show();
    return app.exec();
}
