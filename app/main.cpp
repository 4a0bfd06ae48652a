#include "ExecutableFolder.h"
#include "InterfaceFont.h"
#include "JobSettings.h"
#include "MainWindow.h"
#include "Platform.h"
#include "QtMessageBoxes.h"
#include "QtScreenMetrics.h"
#include "StandardSpecialFolders.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imbrivo"));
    QApplication::setFont(InterfaceFont());

    JobSettings settings;
    QtMessageBoxes messages;
    ExecutableFolder programFolder;
    QtScreenMetrics screen;
    StandardSpecialFolders specialFolders;
    const Platform platform{messages, programFolder, screen, specialFolders};

    MainWindow window(settings, platform);
    window.show();
    return app.exec();
}
