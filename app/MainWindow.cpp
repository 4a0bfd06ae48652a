#include "MainWindow.h"

#include "JobSettings.h"
#include "Platform.h"
#include "ProgramTexts.h"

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
      ui_(),
      picM_(CanvasDesignWidth, CanvasDesignHeight),
      mLst_(nullptr),
      status_(ui_),
      composer_(settings, status_),
      batchRun_(ui_, *this, settings, picM_, composer_, platform.messages, status_),
      borderChoice_(ui_, settings, platform.programFolder),
      startUp_(ui_, settings, platform.programFolder, [this] { borderChoice_.cmbBK_Click(); })
{
    ui_.setupUi(this);
    status_.ShowStatus(ProgramInfoLine);

    mLst_ = new QMenu(this);
    mLst_->addAction(ui_.mDel);
    mLst_->addAction(ui_.mClr);

    connect(ui_.cmbBK, &QComboBox::activated, this, [this] { borderChoice_.cmbBK_Click(); });
    connect(ui_.cmdDone, &QPushButton::clicked, this, [this] { batchRun_.cmdDone_Click(); });

    startUp_.Form_Load();
}
