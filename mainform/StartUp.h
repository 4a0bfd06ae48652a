// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct JobSettings;
struct ProgramFolders;
namespace Ui {
class frmMain;
}

// The main window's start-up: fills the settings record with its start
// values and the lists of the window. Every step that fails is skipped.
class StartUp
{
public:
    StartUp(Ui::frmMain &form, JobSettings &settings, const ProgramFolders &programFolder);

    // True when the border list was loaded and its first entry selected: the
    // border handler is then to run for it.
    bool Form_Load();

private:
    bool LoadBorderList();

    Ui::frmMain &form_;
    JobSettings &settings_;
    const ProgramFolders &programFolder_;
};
