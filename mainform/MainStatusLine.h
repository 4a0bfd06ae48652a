// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/StatusLine.h"

#include <QElapsedTimer>

namespace Ui {
class frmMain;
}

// The status label lInfo of the main window.
class MainStatusLine : public StatusLine
{
public:
    explicit MainStatusLine(Ui::frmMain &form);
    void ShowStatus(const QString &text) override;

private:
    static constexpr qint64 PaintInterval = 33; // milliseconds

    Ui::frmMain &form_;
    QElapsedTimer sincePainted_;
};
