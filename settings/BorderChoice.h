// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct JobSettings;
namespace Ui {
class frmMain;
}

// The border list of the main window. Only a pick from its list chooses a
// border: a name typed into its text field chooses nothing.
class BorderChoice
{
public:
    BorderChoice(Ui::frmMain &form, JobSettings &settings);

    void cmbBK_Click();

private:
    Ui::frmMain &form_;
    JobSettings &settings_;
};
