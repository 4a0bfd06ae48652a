// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopWebBrowser.h"

#include <QDesktopServices>
#include <QUrl>

// Hands the address to QDesktopServices; true when it could open it.
bool DesktopWebBrowser::Open(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
}
