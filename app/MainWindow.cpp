#include "app/MainWindow.h"

#include "core/JobSettings.h"
#include "platform/Platform.h"
#include "core/ProgramTexts.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>

namespace {
// picM's design size: 510 x 435 twips. Every composition resizes it.
constexpr int CanvasDesignWidth = 34;
constexpr int CanvasDesignHeight = 29;
}

MainWindow::MainWindow(JobSettings &settings, const Platform &platform, QWidget *parent)
    : QWidget(parent),
      ui_(this),
      picM_(CanvasDesignWidth, CanvasDesignHeight),
      mLst_(new QMenu(this)),
      status_(ui_),
      composer_(settings, status_),
      batchRun_(ui_, *this, settings, picM_, composer_, platform.messages, status_),
      borderChoice_(ui_, settings, platform.programFolder),
      chooser_(settings, platform.messages, platform.specialFolders, *ui_.lstFile, *ui_.cmdInfoPic, *this),
      jobList_(ui_, *this, *mLst_, settings, chooser_, platform.screen),
      startUp_(ui_, settings, platform.programFolder, [this] { borderChoice_.cmbBK_Click(); })
{
    status_.ShowStatus(ProgramInfoLine);

    mLst_->addAction(ui_.mDel);
    mLst_->addAction(ui_.mClr);

    connect(ui_.cmbBK, &QComboBox::activated, this, [this] { borderChoice_.cmbBK_Click(); });
    connect(ui_.cmdDone, &QPushButton::clicked, this, [this] { batchRun_.cmdDone_Click(); });
    connect(ui_.cmdAdd, &QPushButton::clicked, this, [this] { jobList_.cmdAdd_Click(); });
    connect(ui_.cmdAdds, &QPushButton::clicked, this, [this] { jobList_.cmdAdds_Click(); });
    connect(ui_.cmdDel, &QPushButton::clicked, this, [this] { jobList_.cmdDel_Click(); });
    connect(ui_.cmdClr, &QPushButton::clicked, this, [this] { jobList_.cmdClr_Click(); });
    connect(ui_.mDel, &QAction::triggered, this, [this] { jobList_.mDel_Click(); });
    connect(ui_.mClr, &QAction::triggered, this, [this] { jobList_.mClr_Click(); });

    startUp_.Form_Load();
}
