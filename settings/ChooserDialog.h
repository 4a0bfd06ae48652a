#pragma once

#include "settings/FolderList.h"
#include "ui/ui_frmDlg.h"

#include <QDialog>

struct JobSettings;
class MessageBoxes;
class QAbstractButton;
class QListWidget;
class SpecialFolders;

// The program's folder/file chooser frmDlg. The mode comes from the
// settings' DialogMode: 0 a folder, 1 picture files for the job list,
// 2 the watermark picture.
class ChooserDialog : public QDialog
{
    Q_OBJECT

public:
    ChooserDialog(JobSettings &settings, MessageBoxes &messages, const SpecialFolders &specialFolders,
                  QListWidget &lstFile, QAbstractButton &cmdInfoPic, QWidget *parent = nullptr);

    Ui::frmDlg &Form() { return ui_; }

    // The opener's set-up, in the order it is done.
    void SetPrompt(const QString &text);
    void DisableFileList();
    void OpenFolder(const QString &path);
    void SetPattern(const QString &pattern);

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDir0_Click();
    void cmdDir1_Click();
    void cmdDirNew_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Dir1_Change();
    void Drive1_Change();
    void File1_Click(const QString &name);
    void OpenSpecialFolder(const QString &path);
    QString FilePath(const QString &name) const;

    Ui::frmDlg ui_;
    FolderList *folders_;
    JobSettings &settings_;
    MessageBoxes &messages_;
    const SpecialFolders &specialFolders_;
    QListWidget &lstFile_;
    QAbstractButton &cmdInfoPic_;
    QString pattern_ = QStringLiteral("*");
};
