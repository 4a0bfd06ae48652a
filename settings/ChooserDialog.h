// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainform/ChooserLauncher.h"
#include "settings/FolderList.h"
#include "ui/ui_frmDlg.h"

#include <QDialog>

class MessageBoxes;
class SpecialFolders;

// The program's folder/file chooser frmDlg, opened for a folder, for picture
// files for the job list or for the watermark picture. It only hands back
// what was chosen; its opener applies it.
class ChooserDialog : public QDialog
{
    Q_OBJECT

public:
    ChooserDialog(ChooserMode mode, MessageBoxes &messages, const SpecialFolders &specialFolders,
                  QWidget *parent = nullptr);

    Ui::frmDlg &Form() { return ui_; }
    // What was chosen; not accepted until OK closed the dialog.
    const ChooserResult &Result() const { return result_; }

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
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Dir1_Change();
    void FillFileList();
    void ShowOpenFolder();
    void Drive1_Change();
    void File1_Click(const QString &name);
    void OpenSpecialFolder(const QString &path);
    QString FilePath(const QString &name) const;

    Ui::frmDlg ui_;
    FolderList *folders_;
    ChooserMode mode_;
    MessageBoxes &messages_;
    const SpecialFolders &specialFolders_;
    ChooserResult result_;
    QString pattern_ = QStringLiteral("*");
};
