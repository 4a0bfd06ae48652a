// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsPanel.h"

#include "desktop/StatusLine.h"
#include "desktop/WebBrowser.h"
#include "engine/ProgramFolders.h"
#include "joblist/CurrentEntry.h"
#include "joblist/LivePreview.h"
#include "mainform/ChooserLauncher.h"
#include "mainform/JobSettings.h"
#include "settings/BorderChoice.h"
#include "settings/PanelRules.h"
#include "settings/TextWatermarkLauncher.h"
#include "ui/ui_frmMain.h"

#include <QUrl>

namespace {
// The "no watermark" texts for the two status labels. The clear helpers and the picture branch
// reuse them, so each label reads the same however its watermark went away.
const QString NoTextWatermark = QStringLiteral("水印文字:无");
const QString NoPictureWatermark = QStringLiteral("图片水印:无");
}

// Keeps only references, so every collaborator passed in has to outlive the panel.
SettingsPanel::SettingsPanel(Ui::frmMain &form, JobSettings &settings, BorderChoice &border, CurrentEntry &current,
                             LivePreview &preview, ChooserLauncher &chooser, TextWatermarkLauncher &textDialog,
                             WebBrowser &browser, StatusLine &status, const ProgramFolders &programFolder)
    : form_(form),
      settings_(settings),
      border_(border),
      current_(current),
      preview_(preview),
      chooser_(chooser),
      textDialog_(textDialog),
      browser_(browser),
      status_(status),
      programFolder_(programFolder)
{}

// The border takes the choice first, so a refreshed preview already shows the new border. When
// Row() is below 0 there is no current entry, and the preview is not redrawn.
void SettingsPanel::cmbBK_Click()
{
    border_.cmbBK_Click();
    if (current_.Row() >= 0)
        preview_.lstFile_Click();
}

// Empties the stored text and resets its label together, so the record and the label never
// disagree.
void SettingsPanel::ClearTextWatermark()
{
    settings_.WatermarkText.clear();
    form_.lTxt->setText(NoTextWatermark);
}

void SettingsPanel::ClearPictureWatermark()
{
    settings_.WatermarkImagePath.clear();
    form_.lSY->setText(NoPictureWatermark);
}

// The toggle's state after the click picks the branch. Unticked clears the watermark. Ticked opens
// the dialog, and its result either replaces text, size and colour, or, on cancel, unticks and
// clears.
void SettingsPanel::cmdInfoTxt_Click()
{
    if (!form_.cmdInfoTxt->isChecked()) {
        ClearTextWatermark();
        return;
    }
    const TextWatermarkResult chosen = textDialog_.Open();
    if (chosen.accepted) {
        settings_.WatermarkText = chosen.text;
        settings_.WatermarkFontSize = chosen.size;
        settings_.WatermarkColor = chosen.color;
    } else {
        // Unticking from code raises no click, so the unticked branch runs here, once.
        form_.cmdInfoTxt->setChecked(false);
        ClearTextWatermark();
    }
    // After a cancel the text is empty, so the "none" label set by the clear stays.
    if (!settings_.WatermarkText.isEmpty())
        form_.lTxt->setText(QStringLiteral("水印文字:\"") + settings_.WatermarkText + QLatin1Char('"'));
}

// Works like the text toggle, but the chooser starts in the folder last chosen and lists only PNG
// files.
void SettingsPanel::cmdInfoPic_Click()
{
    if (!form_.cmdInfoPic->isChecked()) {
        ClearPictureWatermark();
        return;
    }
    settings_.DialogMode = qint16(ChooserMode::WatermarkPicture);
    const ChooserResult chosen =
        chooser_.Open({ChooserMode::WatermarkPicture, QStringLiteral("请选择要添加的水印图片(PNG格式)。"),
                       settings_.ChosenFolder, QStringLiteral("*.png")});
    if (chosen.accepted) {
        // value(0) gives an empty path when an accepted chooser returned no file, and the label
        // below then reads as none.
        settings_.WatermarkImagePath = chosen.files.value(0);
    } else {
        form_.cmdInfoPic->setChecked(false);
        ClearPictureWatermark();
    }
    // The label follows the stored path, not whether the chooser was accepted.
    form_.lSY->setText(settings_.WatermarkImagePath.isEmpty() ? NoPictureWatermark
                                                              : QStringLiteral("图片水印:已指定图片"));
}

// The chooser starts at the current output folder.
void SettingsPanel::cmdODir_Click()
{
    settings_.DialogMode = qint16(ChooserMode::Folder);
    const ChooserResult chosen = chooser_.Open({ChooserMode::Folder,
                                                QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"),
                                                settings_.OutputFolder,
                                                {}});
    // Only a confirmed folder moves the output: a cancelled chooser leaves it where it was.
    if (!chosen.accepted || chosen.folder.isEmpty())
        return;
    // ChosenFolder is updated too, so the next watermark picture chooser opens in the new output
    // folder.
    settings_.ChosenFolder = chosen.folder;
    settings_.OutputFolder = settings_.ChosenFolder;
    // Long paths are shortened: a 120-character folder shows as "/..." plus its last 50
    // characters.
    form_.lOut->setText(QStringLiteral("输出目录:") + OutputFolderDisplay(settings_.ChosenFolder));
}

// Picking the width box makes width the one given dimension: the width option is set and height is
// zeroed. txtH_Click mirrors this.
void SettingsPanel::txtW_Click()
{
    form_.txtW->selectAll();
    form_.optW->setChecked(true);
    form_.txtH->setText(QStringLiteral("0"));
}

void SettingsPanel::txtH_Click()
{
    form_.txtH->selectAll();
    form_.optH->setChecked(true);
    form_.txtW->setText(QStringLiteral("0"));
}

void SettingsPanel::txtFileName_Change()
{
    // Copied on every change, so the record always holds the box's current text.
    settings_.FileNamePrefix = form_.txtFileName->text();
}

// Builds a file URL to guide.html in the data folder. A non-empty section becomes the fragment, so
// "about" opens guide.html#about. If the browser fails to open, the status line says so.
void SettingsPanel::ShowGuide(const QString &section)
{
    QUrl page = QUrl::fromLocalFile(programFolder_.data + QStringLiteral("/guide.html"));
    if (!section.isEmpty())
        page.setFragment(section);
    if (!browser_.Open(page))
        status_.ShowStatus(BrowserFailureText);
}

void SettingsPanel::cmdHelp_Click()
{
    // An empty section adds no fragment, so the guide opens at its top.
    ShowGuide(QString());
}

void SettingsPanel::lInfo_Click()
{
    // The guide's "about" section is the program's home page.
    ShowGuide(QStringLiteral("about"));
}
