// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/StartUp.h"

#include "engine/BorderList.h"
#include "engine/PositionList.h"
#include "engine/ProgramFolders.h"
#include "mainform/JobSettings.h"
#include "mainform/PositionBoxes.h"
#include "mainform/StartValues.h"
#include "ui/ui_frmMain.h"

StartUp::StartUp(Ui::frmMain &form, JobSettings &settings, const ProgramFolders &programFolder)
    : form_(form),
      settings_(settings),
      programFolder_(programFolder)
{}

bool StartUp::Form_Load()
{
    SetStartValues(settings_);
    settings_.FileNamePrefix = form_.txtFileName->text();

    FillPositionList(*form_.cmbPos, TextPositionStart);
    FillPositionList(*form_.cmbPosImg, PicturePositionStart);

    const bool bordersLoaded = LoadBorderList();

    form_.imgM->setGeometry(0, 0, form_.picImg->width(), form_.picImg->height());

    settings_.ChosenFolder = programFolder_.chooserStart;
    settings_.OutputFolder = programFolder_.defaultOutput;
    form_.lOut->setText(QStringLiteral("输出文件夹:") + settings_.OutputFolder);
    return bordersLoaded;
}

bool StartUp::LoadBorderList()
{
    // Each entry keeps the path of its picture, in the bk/ folder its list came from.
    const QStringList folders{programFolder_.data + QStringLiteral("/bk"), programFolder_.userBorders};
    for (const BorderEntry &entry : ReadBorderList(folders))
        form_.cmbBK->addItem(entry.name, BorderPicturePath(entry));
    if (form_.cmbBK->count() == 0)
        return false; // the box keeps its design text "无边框" and no border is drawn
    form_.cmbBK->setCurrentIndex(0);
    return true;
}
