// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Platform.h"
#include "mainform/ViewerLauncher.h"
#include "ui/ui_frmPic.h"

#include <QDialog>

class CurrentEntry;
class QListWidget;
class QMenu;

// The full-screen viewer frmPic: one picture on the whole screen, fitted or
// at its original size, with the popup menu mImg2. From the job list
// (viewer source 0) the arrow keys step through the list's entries.
class ViewerDialog : public QDialog
{
    Q_OBJECT

public:
    ViewerDialog(const Platform &platform, QListWidget &lstFile, CurrentEntry &current, QWidget *parent = nullptr);

    Ui::frmPic &Form() { return ui_; }
    QMenu &mImg2() { return *mImg2_; }
    bool Panning() const { return panning_; }

    // Shows the picture file at path; false when it cannot be read, and the
    // viewer must not open then.
    bool Form_Load(ViewerSource source, const QString &path);
    // Shows the picture file at path fitted to the screen; false, with the
    // current picture left as it was, when it cannot be read.
    bool ShowPicture(const QString &path);

    void mImgSA_Click();
    void mImgSB_Click();
    void mImgCopy_Click();
    void mImgSetD_Click(int style);
    void mImgClose_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Image1_MouseDown(Qt::MouseButton button, QPoint position);
    void Image1_MouseMove(Qt::MouseButtons buttons, QPoint position);
    void Image1_MouseUp(Qt::MouseButton button);
    void Image1_DblClick();
    void Step(int delta);
    void ShowMenu();
    void CheckMode(bool fit);

    Ui::frmPic ui_;
    QMenu *mImg2_;
    const Platform platform_;
    QListWidget &lstFile_;
    CurrentEntry &current_;
    QSize screen_;
    ViewerSource source_ = ViewerSource::File;
    // The file the picture on the screen was read from.
    QString shownPath_;
    bool panning_ = false;
    QPoint panStart_;
};
