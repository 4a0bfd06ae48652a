#include "core/StartUp.h"

#include "core/JobSettings.h"
#include "core/PositionList.h"
#include "core/StartValues.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFileLines.h"
#include "ui/ui_frmMain.h"

// Sets the main window up when it loads. The settings get their start values and the file-name
// prefix from the text box. The two position lists are filled and the border list is loaded from
// bk/bk.ini. The folders are placed under the program folder. The result tells whether any borders
// were loaded.
StartUp::StartUp(Ui::frmMain &form, JobSettings &settings, const ProgramFolder &programFolder)
    : form_(form),
      settings_(settings),
      programFolder_(programFolder)
{}

bool StartUp::Form_Load()
{
    SetStartValues(settings_);
    // Taken after the start values, so the box's text wins over the default prefix.
    settings_.FileNamePrefix = form_.txtFileName->text();

    FillPositionList(*form_.cmbPos, TextPositionStart);
    FillPositionList(*form_.cmbPosImg, PicturePositionStart);

    const bool bordersLoaded = LoadBorderList();

    // imgM is laid over picImg's whole area.
    form_.imgM->setGeometry(0, 0, form_.picImg->width(), form_.picImg->height());

    const QString programFolder = programFolder_.Path();
    settings_.ChosenFolder = programFolder;
    // The output folder sits inside the program folder until the user picks another.
    settings_.OutputFolder = programFolder + QStringLiteral("/图片输出");
    form_.lOut->setText(QStringLiteral("输出文件夹:") + settings_.OutputFolder);
    return bordersLoaded;
}

bool StartUp::LoadBorderList()
{
    const auto lines = ReadTextFileLines(programFolder_.Path() + QStringLiteral("/bk/bk.ini"));
    // A missing or empty bk.ini gives false.
    if (!lines || lines->isEmpty())
        return false; // the box keeps its design text "无边框" and no border is drawn
    form_.cmbBK->addItems(*lines);
    // The first line of bk.ini becomes the chosen border.
    form_.cmbBK->setCurrentIndex(0);
    return true;
}
