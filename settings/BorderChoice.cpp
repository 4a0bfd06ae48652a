// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BorderChoice.h"

#include "engine/BorderList.h"
#include "mainform/JobSettings.h"
#include "settings/ListPickOnly.h"
#include "ui/ui_frmMain.h"

BorderChoice::BorderChoice(Ui::frmMain &form, JobSettings &settings) : form_(form), settings_(settings)
{
    PickOnlyFromList(*form_.cmbBK);
}

void BorderChoice::cmbBK_Click()
{
    const QString entry = form_.cmbBK->currentText();
    // The box reports only a pick of one of its entries, which start-up gave the path of their picture.
    settings_.BorderName = entry == NoBorderEntry ? entry : form_.cmbBK->currentData().toString();
}
