// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/ViewerDialog.h"

#include "desktop/Beeper.h"
#include "desktop/Clipboard.h"
#include "desktop/Wallpaper.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"
#include "graphics/PictureFiles.h"
#include "joblist/CurrentEntry.h"
#include "mainform/JobEntry.h"
#include "viewer/ClosedHandCursor.h"
#include "viewer/ViewerRules.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScreen>

namespace {
// Writes picture to path (an absolute one) as a BMP file without transparency,
// whole or not at all.
bool SaveBitmap(const QImage &picture, const QString &path)
{
    // The folder part is everything before the last slash; with no slash (-1) or a slash only at
    // position 0 there is no folder to create, so only the file is written.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return (slash <= 0 || MakeFolders(path.left(slash))) &&
           WriteBmpFile(picture.convertToFormat(QImage::Format_RGB32), path) == GraphicsStatus::Ok;
}
}

ViewerDialog::ViewerDialog(const Platform &platform, QListWidget &lstFile, CurrentEntry &current, QWidget *parent)
    : QDialog(parent),
      mImg2_(new QMenu(this)),
      platform_(platform),
      lstFile_(lstFile),
      current_(current)
{
    ui_.setupUi(this);
    // Frameless and on a black background, so the area around a fitted or small picture shows
    // black.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // The viewer covers the screen its parent window is on, or the primary screen without a
    // parent; screen_ keeps that size for every layout rule below.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    setGeometry(screen->geometry());
    screen_ = screen->geometry().size();
    setWindowState(Qt::WindowFullScreen);

    mImg2_->addAction(ui_.mImgSA);
    mImg2_->addAction(ui_.mImgSB);
    mImg2_->addSeparator();
    mImg2_->addAction(ui_.mImgCopy);
    QMenu *mImgSetD = mImg2_->addMenu(QStringLiteral("设为桌面"));
    mImgSetD->addAction(ui_.mImgSetD0);
    mImgSetD->addAction(ui_.mImgSetD1);
    mImgSetD->addAction(ui_.mImgSetD2);
    mImg2_->addSeparator();
    mImg2_->addAction(ui_.mImgClose);
    CheckMode(true);

    connect(ui_.mImgSA, &QAction::triggered, this, [this] { mImgSA_Click(); });
    connect(ui_.mImgSB, &QAction::triggered, this, [this] { mImgSB_Click(); });
    connect(ui_.mImgCopy, &QAction::triggered, this, [this] { mImgCopy_Click(); });
    connect(ui_.mImgSetD0, &QAction::triggered, this, [this] { mImgSetD_Click(0); });
    connect(ui_.mImgSetD1, &QAction::triggered, this, [this] { mImgSetD_Click(1); });
    connect(ui_.mImgSetD2, &QAction::triggered, this, [this] { mImgSetD_Click(2); });
    connect(ui_.mImgClose, &QAction::triggered, this, [this] { mImgClose_Click(); });
    connect(ui_.Image1, &PictureView::mousePressed, this, &ViewerDialog::Image1_MouseDown);
    connect(ui_.Image1, &PictureView::mouseMoved, this, &ViewerDialog::Image1_MouseMove);
    connect(ui_.Image1, &PictureView::mouseReleased, this, [this](Qt::MouseButton button) { Image1_MouseUp(button); });
    connect(ui_.Image1, &PictureView::doubleClicked, this, &ViewerDialog::Image1_DblClick);
}

bool ViewerDialog::Form_Load(ViewerSource source, const QString &path)
{
    ui_.Image1->move(0, 0);
    source_ = source;
    return ShowPicture(path);
}

bool ViewerDialog::ShowPicture(const QString &path)
{
    Picture picture = Picture::Load(path);
    // Nothing on the view or in shownPath_ changes until both reading and decoding succeed, so a
    // failed step keeps the current picture and its path.
    if (picture.Status() != GraphicsStatus::Ok)
        return false;
    const QSize natural(picture.Width(), picture.Height());
    if (picture.Decode(natural) != GraphicsStatus::Ok)
        return false;

    shownPath_ = path;
    PictureView &view = *ui_.Image1;
    view.SetStretch(true);
    view.SetPicture(picture.Pixels());
    view.setGeometry(FitRect(natural, screen_));
    // A new picture always starts fitted, with any drag ended and the closed hand cleared.
    CheckMode(true);
    panning_ = false;
    view.unsetCursor();
    return true;
}

void ViewerDialog::mImgSA_Click()
{
    panning_ = false;
    CheckMode(true);
    PictureView &view = *ui_.Image1;
    view.setGeometry(FitRect(view.Picture().size(), screen_));
    view.SetStretch(true);
}

void ViewerDialog::mImgSB_Click()
{
    CheckMode(false);
    PictureView &view = *ui_.Image1;
    // Turning stretch off first resizes the view to the picture's natural size; e.g. a 2500 x 800
    // picture fitted on a 1920 x 1080 screen sits at (0, 140), and stays there: left keeps 0, top
    // is (1080 - 800) / 2 = 140.
    view.SetStretch(false);
    view.setGeometry(OriginalSizeRect(view.Picture().size(), view.pos(), screen_));
}

void ViewerDialog::mImgCopy_Click()
{
    platform_.clipboard.SetImage(ui_.Image1->Picture());
}

// style is 0, 1 or 2, one per entry of the submenu, and goes unchanged to the wallpaper call.
void ViewerDialog::mImgSetD_Click(int style)
{
    // A composed picture, or a source in another format, is installed from a
    // BMP file of its own; nothing is installed when that cannot be written.
    QString file = shownPath_;
    if (!InstallsShownFile(int(source_), shownPath_)) {
        file = platform_.wallpaper.FilePath();
        // What is written is the picture the view holds at its natural size, not the stretched
        // copy on the screen.
        if (!SaveBitmap(ui_.Image1->Picture(), file)) {
            platform_.beeper.Beep();
            return;
        }
    }
    if (!platform_.wallpaper.SetWallpaper(file, style))
        platform_.beeper.Beep();
}

void ViewerDialog::mImgClose_Click()
{
    accept();
}

void ViewerDialog::keyPressEvent(QKeyEvent *event)
{
    // Every key ends here without reaching QDialog's own handling, so Escape closes through accept
    // just as Return and Enter do, and other keys do nothing.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        mImgClose_Click();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        Step(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        Step(-1);
        break;
    default:
        break;
    }
}

void ViewerDialog::mousePressEvent(QMouseEvent *event)
{
    // A right click on the black area outside the picture opens the same menu as one on the
    // picture.
    if (event->button() == Qt::RightButton)
        ShowMenu();
}

void ViewerDialog::Image1_MouseDown(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::RightButton) {
        ShowMenu();
        return;
    }
    // Dragging works only in the original-size mode; in the fitted mode the picture never exceeds
    // the screen.
    if (button != Qt::LeftButton || !ui_.mImgSB->isChecked())
        return;
    panning_ = true;
    ui_.Image1->setCursor(ClosedHandCursor());
    // The press point is kept relative to the picture; as the picture follows the pointer, the
    // offset from panStart_ is the step since the last move.
    panStart_ = position;
}

void ViewerDialog::Image1_MouseMove(Qt::MouseButtons buttons, QPoint position)
{
    if (!(buttons & Qt::LeftButton) || !panning_)
        return;
    PictureView &view = *ui_.Image1;
    // E.g. a 2500-wide picture at left -100 on a 1920-wide screen, pointer 30 right of panStart_:
    // the left edge is still off screen, so it moves to -70.
    view.setGeometry(DragRect(view.geometry(), panStart_, position, screen_));
}

void ViewerDialog::Image1_MouseUp(Qt::MouseButton button)
{
    // Moves stop because the left button is no longer held; panning_ itself is cleared only by a
    // new picture or the fitted mode.
    if (button == Qt::LeftButton && panning_)
        ui_.Image1->unsetCursor();
}

void ViewerDialog::Image1_DblClick()
{
    mImgClose_Click();
}

// The arrow keys step to a neighbouring entry of the job list. The picture is
// read first: only when it shows does the list's selection move, and the main
// window's preview follows the current entry from there.
void ViewerDialog::Step(int delta)
{
    // Only a picture from the job list has neighbours to step to.
    if (source_ != ViewerSource::File)
        return;
    const int row = current_.Row();
    // E.g. with 5 entries and row 4, Right stops here, as Left does at row 0; with no current
    // entry (row -1) Left stops and Right goes to row 0 of a non-empty list.
    if (delta > 0 ? row >= lstFile_.count() - 1 : row <= 0)
        return;
    const int next = row + delta;
    // A failed read beeps and keeps the current picture, since ShowPicture leaves it untouched
    // then.
    if (!ShowPicture(JobEntryPath(*lstFile_.item(next)))) {
        platform_.beeper.Beep();
        return;
    }
    current_.Select(next);
}

void ViewerDialog::ShowMenu()
{
    mImg2_->exec(QCursor::pos());
}

// Exactly one of the two display modes is checked; their handlers check
// their own entry again after a click has toggled it.
void ViewerDialog::CheckMode(bool fit)
{
    ui_.mImgSA->setChecked(fit);
    ui_.mImgSB->setChecked(!fit);
}
