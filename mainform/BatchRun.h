// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ImageComposer;
class MessageBoxes;
class StatusLine;
class QWidget;
struct JobSettings;
namespace Ui {
class frmMain;
}

// The start button: checks the job list and the size boxes, runs the batch
// over every job-list entry, then reports the output folder and the error log.
class BatchRun
{
public:
    BatchRun(Ui::frmMain &form, QWidget &window, JobSettings &settings, ImageComposer &composer, MessageBoxes &messages,
             StatusLine &status);

    void cmdDone_Click();

private:
    bool CheckSizeBoxes();

    Ui::frmMain &form_;
    QWidget &window_;
    JobSettings &settings_;
    ImageComposer &composer_;
    MessageBoxes &messages_;
    StatusLine &status_;
};
