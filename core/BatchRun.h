#pragma once

class Canvas;
class ImageComposer;
class MessageBoxes;
class StatusLine;
class QWidget;
class SourcePrefetcher;
struct JobSettings;
namespace Ui {
class frmMain;
}

// The start button: composes and saves every job-list entry in list order,
// then reports the output folder and the error log.
class BatchRun
{
public:
    BatchRun(Ui::frmMain &form, QWidget &window, JobSettings &settings, Canvas &picM, ImageComposer &composer,
             MessageBoxes &messages, StatusLine &status);

    // Composes entry index onto picM with the size boxes and position lists as
    // they stand. False when nothing was composed; picM then holds no result.
    bool RenderItem(int index);
    // Saves picM's result under the output name of entry index. False, with an
    // error line, when no file was written.
    bool SaveItem(int index);

    void cmdDone_Click();

private:
    bool CheckSizeBoxes();
    bool Render(int index, SourcePrefetcher *prefetcher);

    Ui::frmMain &form_;
    QWidget &window_;
    JobSettings &settings_;
    Canvas &picM_;
    ImageComposer &composer_;
    MessageBoxes &messages_;
    StatusLine &status_;
};
