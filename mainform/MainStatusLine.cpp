// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/MainStatusLine.h"

#include "ui/ui_frmMain.h"

MainStatusLine::MainStatusLine(Ui::frmMain &form) : form_(form) {}

void MainStatusLine::ShowStatus(const QString &text)
{
    form_.lInfo->setText(text);
    // Shown at once, since the batch run writes here without returning to the event
    // loop, but at most about 30 times a second: a painting waits for the X server,
    // which would cost a batch of small pictures more than their work. A text not
    // painted at once is painted with the window's next events.
    if (sincePainted_.isValid() && !sincePainted_.hasExpired(PaintInterval))
        return;
    form_.lInfo->repaint();
    sincePainted_.start();
}
