// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/LivePreview.h"

#include "desktop/StatusLine.h"
#include "engine/ImageComposer.h"
#include "engine/PreviewFit.h"
#include "engine/ProgramFolders.h"
#include "engine/SourcePicture.h"
#include "graphics/Picture.h"
#include "graphics/PictureFiles.h"
#include "joblist/CurrentEntry.h"
#include "mainform/FormRequest.h"
#include "mainform/PositionBoxes.h"
#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"
#include "mainform/ViewerLauncher.h"
#include "mainform/WindowComposition.h"
#include "ui/ui_frmMain.h"

#include <QCoreApplication>

LivePreview::LivePreview(Ui::frmMain &form, QWidget &window, JobSettings &settings, CurrentEntry &current,
                         ImageComposer &composer, StatusLine &status, const ProgramFolders &programFolder,
                         ViewerLauncher &viewer)
    : form_(form),
      window_(window),
      settings_(settings),
      current_(current),
      composer_(composer),
      status_(status),
      programFolder_(programFolder),
      viewer_(viewer)
{}

void LivePreview::ResetPreviewImage()
{
    form_.imgM->clear();
    form_.imgM->move(0, 0);
    form_.imgM->hide();
    form_.imgM->setScaledContents(false);
}

void LivePreview::lstFile_Click()
{
    const QString path = current_.Path();
    if (path.isEmpty())
        return;
    ResetPreviewImage();

    // Only the header: the pixels are decoded once, below, at the size the preview shows them.
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok) {
        status_.ShowStatus(PreviewFailureText);
        return;
    }

    // Lets the window repaint. User input waits: a selection made now would
    // start a second rebuild inside this one, which would then show the wrong entry.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QString oldWidth = form_.txtW->text();
    const QString oldHeight = form_.txtH->text();
    const QSize natural(picture.Width(), picture.Height());
    form_.txtW->setText(QString::number(natural.width()));
    form_.txtH->setText(QString::number(natural.height()));

    const QRect fitted = FitIntoPreviewBox(natural, form_.picImg->size());
    SourcePicture source = DecodeSourcePicture(std::move(picture), {fitted.width(), 0});
    if (source.failure == SourcePicture::Failure::Read) {
        // A picture whose data cannot be read counts as one that did not load.
        form_.txtW->setText(oldWidth);
        form_.txtH->setText(oldHeight);
        status_.ShowStatus(PreviewFailureText);
        return;
    }
    // A size the composition cannot take, such as a line whose height rounds to 0
    // at the displayed width, is refused before any pixel is read; the preview
    // then reads the picture at the rectangle it fills, which is never empty.
    if (source.failure == SourcePicture::Failure::Size)
        source.picture.Decode(fitted.size());
    form_.imgM->setGeometry(fitted);
    form_.imgM->setScaledContents(true);
    form_.imgM->show();

    // Composed at the displayed width, built from the size just worked out; the size
    // boxes keep the picture's own size for the batch. Should that fail, the preview
    // shows the picture as it was read.
    const QImage read = source.picture.Pixels();
    const CompositionRequest request =
        RequestFor(settings_, path, fitted.width(), natural.height(), SelectedPositionIndex(*form_.cmbPos),
                   SelectedPositionIndex(*form_.cmbPosImg));
    if (!ComposeForWindow(composer_, settings_, status_, request, [&source] { return std::move(source); })) {
        if (!read.isNull())
            form_.imgM->setPixmap(QPixmap::fromImage(read));
        status_.ShowStatus(PreviewFailureText);
        return;
    }
    form_.imgM->setPixmap(QPixmap::fromImage(composer_.Result()));
    status_.ShowStatus(ProgramInfoLine);
    settings_.CurrentImagePath = path;
}

void LivePreview::lstFile_DblClick()
{
    settings_.ViewerSource = qint16(ViewerSource::File);
    viewer_.Open(ViewerSource::File, settings_.CurrentImagePath);
}

bool LivePreview::WriteTempBitmap()
{
    if (!RenderItem(form_, settings_, composer_, status_, current_.Row()))
        return false;
    const QString path = programFolder_.tempBitmap;
    if (WriteBmpFile(composer_.Result(), path) != GraphicsStatus::Ok) {
        status_.ShowStatus(QStringLiteral("无法写入临时图片:") + path);
        return false;
    }
    return true;
}

void LivePreview::imgM_DblClick()
{
    if (form_.imgM->pixmap().isNull() || current_.Row() < 0)
        return;
    window_.setCursor(Qt::WaitCursor);
    settings_.ViewerSource = qint16(ViewerSource::Composed);
    const bool written = WriteTempBitmap();
    window_.unsetCursor();
    if (written)
        viewer_.Open(ViewerSource::Composed, programFolder_.tempBitmap);
}
