#include "core/StartUp.h"

#include "core/JobSettings.h"
#include "core/PositionList.h"
#include "platform/ProgramFolder.h"
#include "core/ProgramTexts.h"
#include "platform/TextFileLines.h"
#include "ui/ui_frmMain.h"

StartUp::StartUp(Ui::frmMain &form, JobSettings &settings, const ProgramFolder &programFolder,
                 std::function<void()> cmbBK_Click)
    : form_(form),
      settings_(settings),
      programFolder_(programFolder),
      cmbBK_Click_(std::move(cmbBK_Click))
{}

void StartUp::Form_Load()
{
    settings_.ErrorLog = ErrorLogHeader;
    settings_.WatermarkText.clear();
    settings_.WatermarkFontSize = 9;
    settings_.WatermarkColor = 0;
    settings_.FileNamePrefix = form_.txtFileName->text();
    settings_.BorderName.clear();
    settings_.WatermarkImagePath.clear();

    FillPositionList(*form_.cmbPos, 0);
    FillPositionList(*form_.cmbPosImg, 4);

    LoadBorderList();

    form_.imgM->setGeometry(0, 0, form_.picImg->width(), form_.picImg->height());

    const QString programFolder = programFolder_.Path();
    settings_.ChosenFolder = programFolder;
    settings_.OutputFolder = programFolder + QStringLiteral("/图片输出");
    form_.lOut->setText(QStringLiteral("输出文件夹:") + settings_.OutputFolder);
}

void StartUp::LoadBorderList()
{
    const auto lines = ReadTextFileLines(programFolder_.Path() + QStringLiteral("/bk/bk.ini"));
    if (!lines || lines->isEmpty())
        return; // the box keeps its design text "无边框" and no border is drawn
    form_.cmbBK->addItems(*lines);
    form_.cmbBK->setCurrentIndex(0);
    cmbBK_Click_();
}
