// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class BorderChoice;
class ChooserLauncher;
class CurrentEntry;
class LivePreview;
class StatusLine;
class TextWatermarkLauncher;
class WebBrowser;
struct JobSettings;
struct ProgramFolders;
namespace Ui {
class frmMain;
}

// The text the status line shows when the guide cannot be shown.
inline const QString BrowserFailureText = QStringLiteral("打开浏览器时发生错误。");

// The settings panel of the main window: size boxes, border, watermarks,
// output folder and file-name prefix, each written to the settings record and
// its status label; and the two ways to the guide. The dialogs it opens hand
// back what was chosen, and the panel applies it.
class SettingsPanel
{
public:
    SettingsPanel(Ui::frmMain &form, JobSettings &settings, BorderChoice &border, CurrentEntry &current,
                  LivePreview &preview, ChooserLauncher &chooser, TextWatermarkLauncher &textDialog,
                  WebBrowser &browser, StatusLine &status, const ProgramFolders &programFolder);

    void cmbBK_Click();
    void cmdInfoTxt_Click();
    void cmdInfoPic_Click();
    void cmdODir_Click();
    void txtW_Click();
    void txtH_Click();
    void txtFileName_Change();
    void cmdHelp_Click();
    void lInfo_Click();

private:
    void ClearTextWatermark();
    void ClearPictureWatermark();
    void ShowGuide(const QString &section);

    Ui::frmMain &form_;
    JobSettings &settings_;
    BorderChoice &border_;
    CurrentEntry &current_;
    LivePreview &preview_;
    ChooserLauncher &chooser_;
    TextWatermarkLauncher &textDialog_;
    WebBrowser &browser_;
    StatusLine &status_;
    const ProgramFolders &programFolder_;
};
