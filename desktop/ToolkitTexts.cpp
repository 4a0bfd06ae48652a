// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallToolkitTexts()
{
    // Parented to the application object, so that once installed it lives as long as the program.
    auto *texts = new QTranslator(QCoreApplication::instance());
    // A translator that failed to load is never installed, so it is deleted here at once.
    if (!texts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}
