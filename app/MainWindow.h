// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ImageComposer.h"
#include "joblist/CurrentEntry.h"
#include "joblist/JobListCommands.h"
#include "joblist/LivePreview.h"
#include "mainform/BatchRun.h"
#include "mainform/MainStatusLine.h"
#include "mainform/StartUp.h"
#include "mainform/ViewerLauncher.h"
#include "settings/BorderChoice.h"
#include "settings/DialogChooserLauncher.h"
#include "settings/DialogTextWatermarkLauncher.h"
#include "settings/SettingsPanel.h"
#include "ui/ui_frmMain.h"
#include "viewer/FullScreenViewerLauncher.h"

#include <QWidget>

struct JobSettings;
struct Platform;
class QMenu;

// The form, set up on its window as soon as it exists, so that every
// controller below is built on finished widgets.
struct MainForm : Ui::frmMain
{
    explicit MainForm(QWidget *window) { setupUi(window); }
};

// The main window frmMain: the form, the composition engine with its hidden
// canvas picM, and the controllers that handle the form's events.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    MainWindow(JobSettings &settings, const Platform &platform, QWidget *parent = nullptr);

    // Files handed over at start (the desktop's "Open with"), added as a drop on the list
    // adds them; relative paths are taken from the working folder.
    void AddStartFiles(const QStringList &paths);

    Ui::frmMain &Form() { return ui_; }
    QMenu &mLst() { return *mLst_; }
    CurrentEntry &Current() { return *current_; }
    ViewerLauncher &Viewer() { return viewer_; }

private:
    // Members are built in the order they are declared, and each takes
    // references to members above it: keep this order.
    MainForm ui_;
    QMenu *mLst_;
    CurrentEntry *current_;
    FullScreenViewerLauncher viewer_;
    MainStatusLine status_;
    ImageComposer composer_;
    BatchRun batchRun_;
    BorderChoice borderChoice_;
    DialogChooserLauncher chooser_;
    LivePreview preview_;
    JobListCommands jobList_;
    DialogTextWatermarkLauncher textDialog_;
    SettingsPanel panel_;
    StartUp startUp_;
};
