// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CurrentEntry;
class ImageComposer;
class QWidget;
struct ProgramFolders;
class StatusLine;
class ViewerLauncher;
struct JobSettings;
namespace Ui {
class frmMain;
}

// The text the status line shows when the preview cannot be built.
inline const QString PreviewFailureText = QStringLiteral("当前的图片不能被正确显示或是不可识别的图片格式。");

// The live preview of the current job-list entry in the preview box, and the
// two double-clicks that open the full-screen viewer from it.
class LivePreview
{
public:
    LivePreview(Ui::frmMain &form, QWidget &window, JobSettings &settings, CurrentEntry &current,
                ImageComposer &composer, StatusLine &status, const ProgramFolders &programFolder,
                ViewerLauncher &viewer);

    // Rebuilds the preview of the current entry: its own size into the size
    // boxes, fitted into the box, composed at the displayed width.
    void lstFile_Click();
    // Opens the viewer on the current entry's source picture.
    void lstFile_DblClick();
    // Composes the current entry at the size in the size boxes into
    // "temp.bmp" and opens the viewer on it.
    void imgM_DblClick();

private:
    void ResetPreviewImage();
    bool WriteTempBitmap();

    Ui::frmMain &form_;
    QWidget &window_;
    JobSettings &settings_;
    CurrentEntry &current_;
    ImageComposer &composer_;
    StatusLine &status_;
    const ProgramFolders &programFolder_;
    ViewerLauncher &viewer_;
};
