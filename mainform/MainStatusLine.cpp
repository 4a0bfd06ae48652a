// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/MainStatusLine.h"

#include "ui/ui_frmMain.h"

MainStatusLine::MainStatusLine(Ui::frmMain &form) : form_(form) {}

void MainStatusLine::ShowStatus(const QString &text)
{
    form_.lInfo->setText(text);
    // Shown at once: the batch run writes here without returning to the event loop.
    form_.lInfo->repaint();
}
