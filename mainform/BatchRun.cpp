// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/BatchRun.h"

#include "desktop/MessageBoxes.h"
#include "desktop/StatusLine.h"
#include "engine/BatchJob.h"
#include "engine/CompositionRequest.h"
#include "engine/JpegOutput.h"
#include "engine/TextToNumber.h"
#include "graphics/FileNames.h"
#include "mainform/BusyWindow.h"
#include "mainform/ErrorLog.h"
#include "mainform/FormRequest.h"
#include "mainform/JobEntry.h"
#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"
#include "ui/ui_frmMain.h"

namespace {
// Puts the focus on a size box with its whole text selected, so that typing replaces it.
void SelectWholeText(QLineEdit &box)
{
    box.setFocus();
    box.selectAll();
}
}

BatchRun::BatchRun(Ui::frmMain &form, QWidget &window, JobSettings &settings, ImageComposer &composer,
                   MessageBoxes &messages, StatusLine &status)
    : form_(form),
      window_(window),
      settings_(settings),
      composer_(composer),
      messages_(messages),
      status_(status)
{}

// Stops at the first failure, in this order: an empty list, both boxes holding exactly the text
// "0", then each box for a number. The zero test compares texts, so width "0" with height "00"
// passes it. Passing all of them means ReadRequest below finds numbers in both boxes.
bool BatchRun::CheckSizeBoxes()
{
    if (form_.lstFile->count() == 0) {
        messages_.Show(QStringLiteral("没有添加要处理的图片！"), MessageIcon::Critical);
        return false;
    }
    if (form_.txtH->text() == QLatin1String("0") && form_.txtW->text() == QLatin1String("0")) {
        messages_.Show(QStringLiteral("图片尺寸不能同时为0！"), MessageIcon::Critical);
        SelectWholeText(*form_.txtW);
        return false;
    }
    // Width is checked before height, so with both boxes bad the focus goes to the width box.
    for (QLineEdit *box : {form_.txtW, form_.txtH}) {
        if (!TextToLong(box->text())) {
            messages_.Show(QStringLiteral("图片尺寸必须是数字！"), MessageIcon::Critical);
            SelectWholeText(*box);
            return false;
        }
    }
    return true;
}

void BatchRun::cmdDone_Click()
{
    if (!CheckSizeBoxes())
        return;

    // The window stays disabled through the report, so that nothing done
    // during the run can start a second one.
    window_.setCursor(Qt::WaitCursor);
    window_.setEnabled(false);

    const int count = form_.lstFile->count();
    QList<BatchEntry> entries;
    for (int index = 0; index < count; ++index) {
        const QString path = JobEntryPath(*form_.lstFile->item(index));
        // Each output name comes from the folder, the prefix and the entry's index in the list, so
        // output names follow list order; the third member starts empty.
        entries.append({path, OutputFileName(settings_.OutputFolder, settings_.FileNamePrefix, index), QString()});
    }
    BatchOptions options;
    options.outputFolder = settings_.OutputFolder;
    // The size boxes hold numbers (checked above) and cannot change while the window is disabled.
    const CompositionRequest request = *ReadRequest(form_, settings_, QString());
    int done = 0;
    bool closeAsked = false;
    {
        // The scope ends before the report box is shown, so the event filter and the busy pointer
        // are gone when the user must answer it.
        BusyWindow busy(window_);
        // Esc while a big picture is still being read stops the run there.
        options.keepWaiting = [&busy] { return busy.KeepGoing(); };
        // The result is taken as the number of entries done and is compared with count below to
        // tell a run that was stopped.
        done = BatchJob(composer_).Run(
            entries, request, options,
            [this](int, const QString &path) { status_.ShowStatus(QStringLiteral("正在处理") + ShownPath(path)); },
            [this, count, &busy](const BatchEntryOutcome &outcome) {
                AppendErrorLines(settings_, outcome.errorLines);
                // The progress is 1-based: after the entry at index 4 of 10 the button reads
                // 处理进度:5/10.
                form_.cmdDone->setText(QStringLiteral("处理进度:%1/%2").arg(outcome.index + 1).arg(count));
                // False asks the run to stop after this entry, once Esc or a close of the window
                // has been seen.
                return busy.KeepGoing();
            });
        // Lets queued events through while the filter still drops input, so none reaches the
        // report box; the result tells whether a close was asked.
        closeAsked = busy.Finish();
    }

    QString report = QStringLiteral("处理完毕！处理后的图片已经保存到:") + ReportedPath(settings_.OutputFolder);
    // Only a run cut short adds the count line, for example 7 of 20 done.
    if (done < count)
        report += QStringLiteral("\r\n已处理 %1/%2 个文件，其余已取消。").arg(done).arg(count);
    // Taking the log also resets it to its header, so a later run reports only its own errors.
    const QString log = TakeErrorLog(settings_);
    if (!log.isEmpty())
        report += QStringLiteral("\r\n\r\n") + log;
    messages_.Show(report, MessageIcon::Information);

    window_.unsetCursor();
    window_.setEnabled(true);
    form_.cmdDone->setText(QStringLiteral("开始处理"));
    status_.ShowStatus(ProgramInfoLine);
    // A close refused by the filter during the run is carried out only now, after the report and
    // with the window enabled again.
    if (closeAsked)
        window_.close();
}
