// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class ChooserLauncher;
class CurrentEntry;
class QMenu;
class QPoint;
class QWidget;
class ScreenMetrics;
struct JobSettings;
namespace Ui {
class frmMain;
}

// The commands that fill and empty the job list: the four buttons, the
// context menu, dropped files, and the tip that follows the pointer while
// the left button is held on the list.
class JobListCommands : public QObject
{
public:
    JobListCommands(Ui::frmMain &form, QWidget &window, QMenu &mLst, JobSettings &settings, CurrentEntry &current,
                    ChooserLauncher &chooser, const ScreenMetrics &screen);

    void cmdAdd_Click();
    void cmdAdds_Click();
    void cmdDel_Click();
    void cmdClr_Click();
    void mDel_Click();
    void mClr_Click();
    void lstFile_OLEDragDrop(const QStringList &paths);
    void Form_OLEDragDrop(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceTip(const QPoint &pointer);
    void ShowInPreview(const QString &path);

    Ui::frmMain &form_;
    QWidget &window_;
    QMenu &mLst_;
    JobSettings &settings_;
    CurrentEntry &current_;
    ChooserLauncher &chooser_;
    const ScreenMetrics &screen_;
};
