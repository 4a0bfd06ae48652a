#include "app/MainWindow.h"
#include "core/JobSettings.h"
#include "platform/DesktopWallpaper.h"
#include "platform/DesktopWebBrowser.h"
#include "platform/ExecutableFolder.h"
#include "platform/InterfaceFont.h"
#include "platform/MemoryReuse.h"
#include "platform/Platform.h"
#include "platform/ProcessCommandRunner.h"
#include "platform/QtBeeper.h"
#include "platform/QtClipboard.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtScreenMetrics.h"
#include "platform/StandardSpecialFolders.h"
#include "platform/ToolkitTexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    KeepLargeBlocksForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imbrivo"));
    QApplication::setFont(InterfaceFont());
    // Without them the standard buttons read in English; nothing else changes.
    InstallToolkitTexts();

    JobSettings settings;
    QtMessageBoxes messages;
    ExecutableFolder programFolder;
    QtScreenMetrics screen;
    StandardSpecialFolders specialFolders;
    QtClipboard clipboard;
    QtBeeper beeper;
    ProcessCommandRunner commands;
    DesktopWallpaper wallpaper = DesktopWallpaper::ForThisSession(commands);
    DesktopWebBrowser browser;
    const Platform platform{messages, programFolder, screen, specialFolders, clipboard, beeper, wallpaper, browser};

    MainWindow window(settings, platform);
    window.AddStartFiles(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
