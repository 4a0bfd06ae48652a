// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/TextWatermarkLauncher.h"
#include "ui/ui_frmTxtSet.h"

#include <QDialog>

class MessageBoxes;

// The text watermark dialog frmTxtSet: the text, its size and colour, with a
// sample of them in the chosen font. The sample is where the values live while
// the dialog is open; OK hands back what it shows. Each opening starts afresh.
class TextWatermarkDialog : public QDialog
{
    Q_OBJECT

public:
    TextWatermarkDialog(const TextWatermarkSetup &setup, MessageBoxes &messages, QWidget *parent = nullptr);

    Ui::frmTxtSet &Form() { return ui_; }
    // What was set up; not accepted until OK closed the dialog.
    const TextWatermarkResult &Result() const { return result_; }

    void txtText_Change();
    void cmbFont_Click(int index);
    void txtSize_Change();
    void cmbColor_Click(int index);
    void chkUser_Click();
    // The one rule of the three colour boxes.
    void txtRGB_Change();
    void cmdOK_Click();
    void cmdNo_Click();

private:
    void Form_Load(const TextWatermarkSetup &setup);
    void SetSampleColor(qint32 value);

    Ui::frmTxtSet ui_;
    MessageBoxes &messages_;
    TextWatermarkResult result_;
};
