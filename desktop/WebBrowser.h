// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUrl;

// The user's web browser.
class WebBrowser
{
public:
    virtual ~WebBrowser() = default;
    // Shows page in the browser; false when no browser could be started for it.
    virtual bool Open(const QUrl &page) = 0;
};
