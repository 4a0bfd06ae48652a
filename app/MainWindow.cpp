// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "desktop/Platform.h"
#include "graphics/PathQueries.h"
#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"
#include "settings/ListPickOnly.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

// Members are built in their declared order, so ui_ sets up every widget before any controller
// takes a reference to it. mLst_ and current_ have this window as their Qt parent, which deletes
// them with it.
MainWindow::MainWindow(JobSettings &settings, const Platform &platform, QWidget *parent)
    : QWidget(parent),
      ui_(this),
      mLst_(new QMenu(this)),
      current_(new CurrentEntry(*ui_.lstFile, this)),
      viewer_(platform, *ui_.lstFile, *current_, *this),
      status_(ui_),
      batchRun_(ui_, *this, settings, composer_, platform.messages, status_),
      borderChoice_(ui_, settings),
      chooser_(platform.messages, platform.specialFolders, *this),
      preview_(ui_, *this, settings, *current_, composer_, status_, platform.programFolder, viewer_),
      jobList_(ui_, *this, *mLst_, settings, *current_, chooser_, platform.screen),
      textDialog_(platform.messages, *this),
      panel_(ui_, settings, borderChoice_, *current_, preview_, chooser_, textDialog_, platform.browser, status_,
             platform.programFolder),
      startUp_(ui_, settings, platform.programFolder)
{
    // The window has one size: no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The status line opens on the program's information line, before any file is added.
    status_.ShowStatus(ProgramInfoLine);

    // Text typed into a position box is the user's own, never an entry picked for them.
    PickOnlyFromList(*ui_.cmbPos);
    // Both position boxes get the same rule: the main picture's and the picture watermark's.
    PickOnlyFromList(*ui_.cmbPosImg);

    // The list's context menu reuses the form's own delete and clear actions, so choosing them
    // from the menu runs the same handlers connected below.
    mLst_->addAction(ui_.mDel);
    mLst_->addAction(ui_.mClr);

    // Each widget signal goes to one controller handler through a lambda. Passing this as the
    // context ends the connection when the window is destroyed, so no handler runs on a destroyed
    // controller.
    connect(ui_.cmbBK, &QComboBox::activated, this, [this] { panel_.cmbBK_Click(); });
    connect(ui_.cmdInfoTxt, &QCheckBox::clicked, this, [this] { panel_.cmdInfoTxt_Click(); });
    connect(ui_.cmdInfoPic, &QCheckBox::clicked, this, [this] { panel_.cmdInfoPic_Click(); });
    connect(ui_.cmdODir, &QPushButton::clicked, this, [this] { panel_.cmdODir_Click(); });
    connect(ui_.txtW, &ClickableLineEdit::clicked, this, [this] { panel_.txtW_Click(); });
    connect(ui_.txtH, &ClickableLineEdit::clicked, this, [this] { panel_.txtH_Click(); });
    connect(ui_.txtFileName, &QLineEdit::textChanged, this, [this] { panel_.txtFileName_Change(); });
    connect(ui_.cmdHelp, &QPushButton::clicked, this, [this] { panel_.cmdHelp_Click(); });
    connect(ui_.lInfo, &ClickableLabel::clicked, this, [this] { panel_.lInfo_Click(); });
    connect(ui_.cmdDone, &QPushButton::clicked, this, [this] { batchRun_.cmdDone_Click(); });
    connect(ui_.cmdAdd, &QPushButton::clicked, this, [this] { jobList_.cmdAdd_Click(); });
    connect(ui_.cmdAdds, &QPushButton::clicked, this, [this] { jobList_.cmdAdds_Click(); });
    connect(ui_.cmdDel, &QPushButton::clicked, this, [this] { jobList_.cmdDel_Click(); });
    connect(ui_.cmdClr, &QPushButton::clicked, this, [this] { jobList_.cmdClr_Click(); });
    connect(ui_.mDel, &QAction::triggered, this, [this] { jobList_.mDel_Click(); });
    connect(ui_.mClr, &QAction::triggered, this, [this] { jobList_.mClr_Click(); });
    // The preview follows CurrentEntry's Changed signal, not the list widget's selection signal,
    // so it is rebuilt whenever the current entry changes, whatever changed it.
    connect(current_, &CurrentEntry::Changed, this, [this] { preview_.lstFile_Click(); });
    connect(ui_.lstFile, &QListWidget::itemDoubleClicked, this, [this] { preview_.lstFile_DblClick(); });
    connect(ui_.imgM, &ClickableLabel::doubleClicked, this, [this] { preview_.imgM_DblClick(); });

    // Start-up selects the first border; its handler then records that border.
    if (startUp_.Form_Load())
        panel_.cmbBK_Click();
}

// Every path is made absolute first, and the whole list then goes to the job list's drop handler
// as a single drop. An empty list makes an empty drop.
void MainWindow::AddStartFiles(const QStringList &paths)
{
    QStringList absolute;
    for (const QString &path : paths)
        absolute << AbsolutePath(path);
    jobList_.lstFile_OLEDragDrop(absolute);
}
