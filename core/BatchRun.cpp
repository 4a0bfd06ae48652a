/*
 * Runs the start button's batch inside the main window. cmdDone_Click checks the list and size
 * boxes, disables the window, and then, for each listed file, has Render compose it onto the picM
 * canvas with a read-ahead picture and has SaveItem write the kept result as JPEG. After each
 * entry it updates the button's text with the progress. Errors build up in the settings' ErrorLog
 * and ErrorFlag; they are shown in the closing message and then reset. RenderItem composes a
 * single entry, reading it directly instead of from a prefetcher.
 */
#include "core/BatchRun.h"

#include "platform/Canvas.h"
#include "core/ImageComposer.h"
#include "core/JobSettings.h"
#include "core/JpegOutput.h"
#include "platform/MessageBoxes.h"
#include "core/PositionList.h"
#include "core/ProgramTexts.h"
#include "core/SourcePrefetcher.h"
#include "platform/StatusLine.h"
#include "platform/TextToNumber.h"
#include "ui/ui_frmMain.h"

namespace {
// Puts the focus on a size box with its whole text selected, so that typing replaces it.
void SelectWholeText(QLineEdit &box)
{
    box.setFocus();
    box.selectAll();
}
}

BatchRun::BatchRun(Ui::frmMain &form, QWidget &window, JobSettings &settings, Canvas &picM, ImageComposer &composer,
                   MessageBoxes &messages, StatusLine &status)
    : form_(form),
      window_(window),
      settings_(settings),
      picM_(picM),
      composer_(composer),
      messages_(messages),
      status_(status)
{}

bool BatchRun::RenderItem(int index)
{
    return Render(index, nullptr);
}

bool BatchRun::Render(int index, SourcePrefetcher *prefetcher)
{
    // Clearing the old result first means a failed compose leaves nothing for SaveItem, which
    // checks HasResult, to write.
    picM_.RemoveResult();
    const QString path = form_.lstFile->item(index)->text();
    const auto height = TextToLong(form_.txtH->text());
    const auto width = TextToLong(form_.txtW->text());
    // A size box that is not a number fails the render here without adding a log line.
    if (!height || !width)
        return false;
    qint32 w = *width;
    qint32 h = *height;
    const auto textPosition = qint16(SelectedPositionIndex(*form_.cmbPos));
    const auto picturePosition = qint16(SelectedPositionIndex(*form_.cmbPosImg));
    // With a prefetcher the picture already read ahead is handed over; without one the composer
    // reads it from path.
    const bool composed = prefetcher ? composer_.ComposeReadPicture(picM_, path, prefetcher->Take(index), w, h,
                                                                    textPosition, picturePosition)
                                     : composer_.ComposeImage(picM_, path, w, h, textPosition, picturePosition);
    if (!composed)
        return false;
    picM_.KeepBitmapAsResult();
    return true;
}

bool BatchRun::SaveItem(int index)
{
    const QString name = OutputFileName(settings_.OutputFolder, settings_.FileNamePrefix, index);
    if (picM_.HasResult() && SavePictureAsJpeg(picM_.Result(), name, OutputJpegQuality))
        return true;
    settings_.ErrorFlag = true;
    settings_.ErrorLog += form_.lstFile->item(index)->text() + QStringLiteral("在保存时发生错误:.\r\n");
    return false;
}

bool BatchRun::CheckSizeBoxes()
{
    if (form_.lstFile->count() == 0) {
        messages_.Show(QStringLiteral("没有添加要处理的图片！"), MessageIcon::Critical);
        return false;
    }
    // Only both sizes being "0" is refused; a single zero passes this check.
    if (form_.txtH->text() == QLatin1String("0") && form_.txtW->text() == QLatin1String("0")) {
        messages_.Show(QStringLiteral("图片尺寸不能同时为0！"), MessageIcon::Critical);
        SelectWholeText(*form_.txtW);
        return false;
    }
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

    // The window stays disabled through the report, so that clicks queued
    // during the run are dropped and cannot start a second one.
    window_.setCursor(Qt::WaitCursor);
    window_.setEnabled(false);

    const int count = form_.lstFile->count();
    QStringList paths;
    for (int index = 0; index < count; ++index)
        paths.append(form_.lstFile->item(index)->text());
    // The size boxes hold numbers (checked above) and cannot change while the window is disabled.
    SourcePrefetcher prefetcher(paths, *TextToLong(form_.txtW->text()), *TextToLong(form_.txtH->text()));
    for (int index = 0; index < count; ++index) {
        // An entry that cannot be composed has its line in the log already; it is not saved.
        if (Render(index, &prefetcher))
            SaveItem(index);
        form_.cmdDone->setText(QStringLiteral("处理进度:%1/%2").arg(index + 1).arg(count));
        // repaint draws at once, because the loop keeps the event loop from painting until the run
        // ends.
        form_.cmdDone->repaint();
    }

    QString report = QStringLiteral("处理完毕！处理后的图片已经保存到:") + settings_.OutputFolder;
    if (settings_.ErrorFlag)
        report += QStringLiteral("\r\n\r\n") + settings_.ErrorLog;
    messages_.Show(report, MessageIcon::Information);

    window_.unsetCursor();
    // Resetting the log to its header keeps the next run's message to that run's own errors.
    settings_.ErrorLog = ErrorLogHeader;
    settings_.ErrorFlag = false;
    window_.setEnabled(true);
    form_.cmdDone->setText(QStringLiteral("开始处理"));
    status_.ShowStatus(ProgramInfoLine);
}
