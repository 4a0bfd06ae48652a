// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/WebBrowser.h"

#include <QList>
#include <QUrl>

// Keeps the pages it is asked to show; starts no browser when starts is false.
class FakeWebBrowser : public WebBrowser
{
public:
    bool Open(const QUrl &page) override
    {
        opened.append(page);
        return starts;
    }

    bool starts = true;
    QList<QUrl> opened;
};
