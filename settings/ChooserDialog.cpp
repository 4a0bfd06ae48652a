// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ChooserDialog.h"

#include "desktop/MessageBoxes.h"
#include "desktop/SpecialFolders.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"
#include "joblist/JobListRules.h"
#include "settings/ChooserRules.h"

#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStorageInfo>

namespace {
const QString Chosen = QStringLiteral("您选择的是:");
constexpr int NameRole = Qt::UserRole;

// The root of the volume that holds path. Qt's volume query cannot name a path with
// bytes that are not UTF-8, so it is asked about the nearest folder above that it can
// name: the same volume, unless a volume is mounted on such a name.
QString VolumeRoot(const QString &path)
{
    QString nameable = HasForeignBytes(path) ? CanonicalPath(path) : path;
    while (HasForeignBytes(nameable)) {
        const qsizetype slash = nameable.lastIndexOf(QLatin1Char('/'));
        nameable = slash > 0 ? nameable.left(slash) : QStringLiteral("/");
    }
    return QStorageInfo(nameable).rootPath();
}

// The name an entry of the file list stands for; its text is only shown.
QString EntryName(const QListWidgetItem *item)
{
    return item->data(NameRole).toString();
}
}

ChooserDialog::ChooserDialog(ChooserMode mode, MessageBoxes &messages, const SpecialFolders &specialFolders,
                             QWidget *parent)
    : QDialog(parent),
      ui_(),
      folders_(nullptr),
      mode_(mode),
      messages_(messages),
      specialFolders_(specialFolders)
{
    ui_.setupUi(this);
    // The dialog has one size: no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    folders_ = new FolderList(*ui_.Dir1, this);
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            ui_.Drive1->addItem(volume.rootPath(), volume.rootPath());
    }
    const QString current = CurrentFolder();
    ui_.Drive1->setCurrentIndex(ui_.Drive1->findData(VolumeRoot(current)));
    folders_->Open(current);
    FillFileList();

    connect(folders_, &FolderList::Changed, this, &ChooserDialog::Dir1_Change);
    connect(ui_.Drive1, &QComboBox::currentIndexChanged, this, &ChooserDialog::Drive1_Change);
    connect(ui_.File1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { File1_Click(EntryName(item)); });
    // A move with the keys selects the file it lands on, and shows it as a click does. A click
    // makes its file current before it selects it, so it is shown once, by itemClicked; and the
    // file the list makes current when it takes the focus is not selected, so not shown.
    connect(ui_.File1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && item->isSelected())
            File1_Click(EntryName(item));
    });
    connect(ui_.cmdOK, &QPushButton::clicked, this, &ChooserDialog::cmdOK_Click);
    connect(ui_.cmdCancel, &QPushButton::clicked, this, &ChooserDialog::cmdCancel_Click);
    connect(ui_.cmdDir0, &QPushButton::clicked, this, &ChooserDialog::cmdDir0_Click);
    connect(ui_.cmdDir1, &QPushButton::clicked, this, &ChooserDialog::cmdDir1_Click);
    connect(ui_.cmdDirNew, &QPushButton::clicked, this, &ChooserDialog::cmdDirNew_Click);
    ui_.Dir1->viewport()->installEventFilter(this);
}

void ChooserDialog::SetPrompt(const QString &text)
{
    ui_.Label1->setText(text);
}

void ChooserDialog::DisableFileList()
{
    ui_.File1->setEnabled(false);
    ui_.Frame1->hide();
}

void ChooserDialog::OpenFolder(const QString &path)
{
    // The start folder is the opener's: the prompt it set stays until the user moves.
    const QString prompt = ui_.Label1->text();
    folders_->Open(path);
    ui_.Label1->setText(prompt);
}

void ChooserDialog::SetPattern(const QString &pattern)
{
    pattern_ = pattern;
    FillFileList();
}

QString ChooserDialog::FilePath(const QString &name) const
{
    return EntryPath(folders_->Path(), name);
}

void ChooserDialog::Dir1_Change()
{
    FillFileList();
    // Whichever way a folder was opened, it is now the one 确定 takes.
    ShowOpenFolder();
}

void ChooserDialog::FillFileList()
{
    ui_.File1->clear();
    for (const QString &name : ListFiles(folders_->Path(), pattern_)) {
        auto *item = new QListWidgetItem(ShownPath(name), ui_.File1);
        item->setData(NameRole, name);
    }
}

void ChooserDialog::ShowOpenFolder()
{
    ui_.Label1->setText(Chosen + ShownPath(folders_->Path()));
}

void ChooserDialog::Drive1_Change()
{
    folders_->Open(ui_.Drive1->currentData().toString());
}

bool ChooserDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Any press in the folder list names the folder that counts: the open one.
    if (watched == ui_.Dir1->viewport() && event->type() == QEvent::MouseButtonPress)
        ShowOpenFolder();
    return QDialog::eventFilter(watched, event);
}

void ChooserDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter opens a folder in the folder list, and a focused button presses itself; it never
    // presses the default button, so that only 确定 itself confirms.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChooserDialog::File1_Click(const QString &name)
{
    const QString path = FilePath(name);
    const QImage picture = Picture::ReadStretched(path, ui_.Image1->size());
    if (!picture.isNull())
        ui_.Image1->setPixmap(QPixmap::fromImage(picture));
    ui_.Label1->setText(Chosen + ShownPath(path));
}

void ChooserDialog::cmdOK_Click()
{
    ChooserResult result;
    switch (mode_) {
    case ChooserMode::AddFiles:
        for (int row = 0; row < ui_.File1->count(); ++row) {
            const QListWidgetItem *item = ui_.File1->item(row);
            if (item->isSelected())
                result.files.append(FilePath(EntryName(item)));
        }
        break;
    case ChooserMode::WatermarkPicture: {
        // Only a file the user picked counts: the list makes its first file current, unselected,
        // when it takes the focus.
        const QListWidgetItem *current = ui_.File1->currentItem();
        if (!current || !current->isSelected()) {
            messages_.Show(QStringLiteral("没有指定任何水印图片！"), MessageIcon::Critical);
            return;
        }
        result.files.append(FilePath(EntryName(current)));
        break;
    }
    case ChooserMode::Folder:
        result.folder = folders_->Path();
        break;
    }
    result.accepted = true;
    result_ = result;
    accept();
}

void ChooserDialog::cmdCancel_Click()
{
    reject();
}

void ChooserDialog::OpenSpecialFolder(const QString &path)
{
    const int drive = ui_.Drive1->findData(VolumeRoot(path));
    if (drive >= 0)
        ui_.Drive1->setCurrentIndex(drive);
    folders_->Open(path);
}

void ChooserDialog::cmdDir0_Click()
{
    OpenSpecialFolder(specialFolders_.Desktop());
}

void ChooserDialog::cmdDir1_Click()
{
    OpenSpecialFolder(specialFolders_.Documents());
}

void ChooserDialog::cmdDirNew_Click()
{
    const QString path = NewFolderPath(folders_->Path());
    if (path.isEmpty() || !MakeFolder(path))
        return;
    folders_->Open(path);
}
