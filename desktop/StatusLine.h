// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one-line status label at the bottom of the main window.
class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual void ShowStatus(const QString &text) = 0;
};
