// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/StatusLine.h"

#include <QStringList>

// Keeps every text shown on the status line.
class FakeStatusLine : public StatusLine
{
public:
    void ShowStatus(const QString &text) override { shown.append(text); }

    QStringList shown;
};
