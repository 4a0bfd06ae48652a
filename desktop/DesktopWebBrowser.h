// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/WebBrowser.h"

// The browser the desktop has for the page's kind of address.
class DesktopWebBrowser : public WebBrowser
{
public:
    bool Open(const QUrl &page) override;
};
