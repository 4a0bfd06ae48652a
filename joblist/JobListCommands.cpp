// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/JobListCommands.h"

#include "desktop/ScreenMetrics.h"
#include "graphics/FileNames.h"
#include "graphics/Picture.h"
#include "joblist/CurrentEntry.h"
#include "joblist/JobListRules.h"
#include "mainform/ChooserLauncher.h"
#include "mainform/JobEntry.h"
#include "mainform/JobSettings.h"
#include "ui/ui_frmMain.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QUrl>

#include <functional>

namespace {
// A line of a URI list as a URL. A byte the sender left unencoded counts as
// encoded, so that a name that is not UTF-8 keeps its bytes.
QUrl UrlOfLine(const QByteArray &line)
{
    QByteArray encoded;
    for (const char byte : line) {
        if (static_cast<unsigned char>(byte) < 0x80)
            encoded += byte;
        else
            encoded += "%" + QByteArray::number(static_cast<unsigned char>(byte), 16);
    }
    return QUrl::fromEncoded(encoded);
}

// The local files a drag carries, each by the bytes of its name; other URLs are not
// files of ours. They are read from the raw URI list: the toolkit's own reading
// turns a byte that is not UTF-8 into another character.
QStringList DroppedFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QByteArray &raw : data->data(QStringLiteral("text/uri-list")).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = UrlOfLine(line);
        if (!url.isLocalFile())
            continue;
        // A file on another host is named the way the toolkit names it: //host/path.
        QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!url.host().isEmpty())
            bytes = "//" + url.host().toUtf8() + (bytes.startsWith('/') ? "" : "/") + bytes;
        paths.append(PathFromBytes(bytes));
    }
    return paths;
}

// Takes a drag that carries files as a copy, whatever the source proposes
// (a move would let the source delete the user's originals), and hands the
// files over when they are dropped.
bool HandleDrag(QEvent *event, const std::function<void(const QStringList &)> &drop)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drag = static_cast<QDropEvent *>(event);
        const QStringList paths = DroppedFiles(drag->mimeData());
        if (paths.isEmpty() || !(drag->possibleActions() & Qt::CopyAction)) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (event->type() == QEvent::Drop)
            drop(paths);
        return true;
    }
    default:
        return false;
    }
}
}

JobListCommands::JobListCommands(Ui::frmMain &form, QWidget &window, QMenu &mLst, JobSettings &settings,
                                 CurrentEntry &current, ChooserLauncher &chooser, const ScreenMetrics &screen)
    : form_(form),
      window_(window),
      mLst_(mLst),
      settings_(settings),
      current_(current),
      chooser_(chooser),
      screen_(screen)
{
    form_.lstFile->setAcceptDrops(true);
    form_.lstFile->viewport()->installEventFilter(this);
    window_.installEventFilter(this);
    // Text boxes would take a dropped file as text; on them a drop counts as one on the window.
    for (QLineEdit *box : window_.findChildren<QLineEdit *>())
        box->setAcceptDrops(false);
}

void JobListCommands::ShowInPreview(const QString &path)
{
    const QImage picture = Picture::ReadStretched(path, form_.imgM->size());
    if (!picture.isNull())
        form_.imgM->setPixmap(QPixmap::fromImage(picture));
}

void JobListCommands::cmdAdd_Click()
{
    settings_.DialogMode = qint16(ChooserMode::AddFiles);
    const ChooserResult chosen =
        chooser_.Open({ChooserMode::AddFiles, QStringLiteral("请选择要添加的图片文件(JPG,GIF,PNG,BMP),可多选。"),
                       settings_.ChosenFolder, QStringLiteral("*.jpg;*.gif;*.png;*.bmp")});
    if (chosen.accepted)
        AddJobEntries(*form_.lstFile, PicturesAmong(chosen.files));
    if (form_.lstFile->count() > 0)
        ShowInPreview(JobEntryPath(*form_.lstFile->item(form_.lstFile->count() - 1)));
    UpdateFileCount(form_);
}

void JobListCommands::cmdAdds_Click()
{
    settings_.DialogMode = qint16(ChooserMode::Folder);
    const ChooserResult chosen = chooser_.Open({ChooserMode::Folder,
                                                QStringLiteral("请选择文件夹(该文件夹内的所有图片将被添加)。"),
                                                settings_.ChosenFolder,
                                                {}});
    if (chosen.accepted) {
        if (!chosen.folder.isEmpty())
            settings_.ChosenFolder = chosen.folder;
        AddJobEntries(*form_.lstFile, FolderPictures(settings_.ChosenFolder));
    }
    UpdateFileCount(form_);
}

void JobListCommands::cmdDel_Click()
{
    QListWidget &list = *form_.lstFile;
    int row = current_.Row();
    if (row >= 0) {
        // The list would move its selection to a neighbour by itself; the rule below picks it.
        const QSignalBlocker quiet(list);
        delete list.takeItem(row);
        list.setCurrentRow(-1);
    }
    UpdateFileCount(form_);
    if (row == 0)
        row = 1;
    if (row - 1 >= 0 && row - 1 < list.count())
        current_.Select(row - 1);
}

void JobListCommands::cmdClr_Click()
{
    form_.lstFile->clear();
    UpdateFileCount(form_);
}

void JobListCommands::mDel_Click()
{
    cmdDel_Click();
}

void JobListCommands::mClr_Click()
{
    cmdClr_Click();
}

void JobListCommands::lstFile_OLEDragDrop(const QStringList &paths)
{
    AddJobEntries(*form_.lstFile, PicturesAmong(paths));
    UpdateFileCount(form_);
}

void JobListCommands::Form_OLEDragDrop(const QStringList &paths)
{
    // A drop on the window keeps duplicates: it appends whatever it carries.
    AppendJobEntries(*form_.lstFile, PicturesAmong(paths));
    UpdateFileCount(form_);
}

void JobListCommands::PlaceTip(const QPoint &pointer)
{
    const QListWidgetItem *entry = form_.lstFile->itemAt(pointer);
    if (!entry && current_.Row() >= 0)
        entry = form_.lstFile->item(current_.Row());
    if (!entry)
        return;
    // The pointer is measured from the list, the tip placed on the window: it lands a little
    // left of and below the pointer.
    const QPoint inList = form_.lstFile->viewport()->mapTo(form_.lstFile, pointer);
    const QString text = QStringLiteral("【双击可全屏查看】") + entry->text();
    const int width = form_.txtTip->fontMetrics().horizontalAdvance(text) + qRound(100 / screen_.TwipsPerPixelX());
    form_.txtTip->setGeometry(form_.lstFile->x() + inList.x(),
                              form_.lstFile->y() + inList.y() + qRound(300 / screen_.TwipsPerPixelY()), width,
                              qRound(225 / screen_.TwipsPerPixelY()));
    form_.txtTip->setText(text);
    form_.txtTip->setCursorPosition(0);
}

bool JobListCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window_)
        return HandleDrag(event, [this](const QStringList &paths) { Form_OLEDragDrop(paths); });
    if (watched != form_.lstFile->viewport())
        return false;
    if (HandleDrag(event, [this](const QStringList &paths) { lstFile_OLEDragDrop(paths); }))
        return true;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // A right click leaves the selection alone: the menu is about the current entry.
            const int row = current_.Row();
            if (row >= 0) {
                form_.mDel->setText(QStringLiteral("删除文件 ") + form_.lstFile->item(row)->text());
                mLst_.popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
        if (mouse->button() == Qt::LeftButton &&
            (form_.lstFile->itemAt(mouse->position().toPoint()) || current_.Row() >= 0)) {
            PlaceTip(mouse->position().toPoint());
            form_.txtTip->show();
        }
        return false;
    }
    case QEvent::MouseMove:
        if (form_.txtTip->isVisible())
            PlaceTip(static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            form_.txtTip->hide();
        return false;
    default:
        return false;
    }
}
