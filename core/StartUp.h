#pragma once

#include <functional>

struct JobSettings;
class ProgramFolder;
namespace Ui {
class frmMain;
}

// The main window's start-up: fills the settings record with its start
// values and the lists of the window. Every step that fails is skipped.
class StartUp
{
public:
    StartUp(Ui::frmMain &form, JobSettings &settings, const ProgramFolder &programFolder,
            std::function<void()> cmbBK_Click);

    void Form_Load();

private:
    void LoadBorderList();

    Ui::frmMain &form_;
    JobSettings &settings_;
    const ProgramFolder &programFolder_;
    std::function<void()> cmbBK_Click_;
};
