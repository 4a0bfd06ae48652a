// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/StandardSpecialFolders.h"

#include <QStandardPaths>

// Both folders come from QStandardPaths' writable locations; a location Qt cannot determine comes
// back as an empty string.
QString StandardSpecialFolders::Desktop() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString StandardSpecialFolders::Documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
