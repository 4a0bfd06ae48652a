/*
 * Shows status texts on the main window's lInfo label.
 */
#include "MainStatusLine.h"

#include "ui_frmMain.h"

MainStatusLine::MainStatusLine(Ui::frmMain &form) : form_(form) {}

void MainStatusLine::ShowStatus(const QString &text)
{
    form_.lInfo->setText(text);
}
