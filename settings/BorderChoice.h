#pragma once

#include <QString>

struct JobSettings;
namespace Ui {
class frmMain;
}

// The border picture of a border-list entry: <entry>.png in the bk/ folder whose list
// holds the entry. The path is only built here; whether it loads is the composer's business.
QString BorderPath(const QString &borderFolder, const QString &entry);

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
