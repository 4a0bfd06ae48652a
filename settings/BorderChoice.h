#pragma once

#include <QString>

struct JobSettings;
class ProgramFolder;
namespace Ui {
class frmMain;
}

// The border picture of a border-list entry: bk/<entry>.png beside the executable.
// The path is only built here; whether it loads is the composer's business.
QString BorderPath(const QString &programFolder, const QString &entry);

// The border list of the main window.
class BorderChoice
{
public:
    BorderChoice(Ui::frmMain &form, JobSettings &settings, const ProgramFolder &programFolder);

    void cmbBK_Click();

private:
    Ui::frmMain &form_;
    JobSettings &settings_;
    const ProgramFolder &programFolder_;
};
