// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TextWatermarkDialog.h"

#include "desktop/MessageBoxes.h"
#include "engine/WatermarkColors.h"
#include "settings/ListPickOnly.h"
#include "settings/TextWatermarkRules.h"

#include <QFontInfo>
#include <QScreen>

TextWatermarkDialog::TextWatermarkDialog(const TextWatermarkSetup &setup, MessageBoxes &messages, QWidget *parent)
    : QDialog(parent),
      ui_(),
      messages_(messages)
{
    ui_.setupUi(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());

    Form_Load(setup);

    // Typing into either box changes nothing; only a pick from its list does.
    PickOnlyFromList(*ui_.cmbFont);
    PickOnlyFromList(*ui_.cmbColor);

    connect(ui_.txtText, &QLineEdit::textChanged, this, &TextWatermarkDialog::txtText_Change);
    connect(ui_.cmbFont, &QComboBox::activated, this, &TextWatermarkDialog::cmbFont_Click);
    connect(ui_.txtSize, &QLineEdit::textChanged, this, &TextWatermarkDialog::txtSize_Change);
    connect(ui_.cmbColor, &QComboBox::activated, this, &TextWatermarkDialog::cmbColor_Click);
    connect(ui_.chkUser, &QCheckBox::clicked, this, &TextWatermarkDialog::chkUser_Click);
    for (ClickableLineEdit *component : {ui_.txtR, ui_.txtG, ui_.txtB})
        connect(component, &QLineEdit::textChanged, this, &TextWatermarkDialog::txtRGB_Change);
    // A click into a box selects its whole value, so that typing replaces it.
    for (ClickableLineEdit *box : {ui_.txtText, ui_.txtSize, ui_.txtR, ui_.txtG, ui_.txtB})
        connect(box, &ClickableLineEdit::clicked, box, &QLineEdit::selectAll);
    connect(ui_.cmdOK, &QPushButton::clicked, this, &TextWatermarkDialog::cmdOK_Click);
    connect(ui_.cmdNO, &QPushButton::clicked, this, &TextWatermarkDialog::cmdNo_Click);
}

void TextWatermarkDialog::Form_Load(const TextWatermarkSetup &setup)
{
    ui_.txtPre->setFont(setup.sampleFont);
    ui_.cmbFont->addItems(setup.fonts);
    // The default face's name stands in the box even where the desktop has no such
    // font; the sample keeps its own font until a face is picked from the list.
    ui_.cmbFont->setEditText(QStringLiteral("宋体"));
    for (const ColorEntry &entry : ColorEntries())
        ui_.cmbColor->addItem(entry.name);
    ui_.cmbColor->setCurrentIndex(0);
    cmbColor_Click(0);
    ui_.txtSize->setText(QStringLiteral("9"));
    ui_.txtText->setFocus();
}

void TextWatermarkDialog::SetSampleColor(qint32 value)
{
    QPalette palette = ui_.txtPre->palette();
    palette.setColor(QPalette::Text, ColorOfValue(value));
    ui_.txtPre->setPalette(palette);
}

void TextWatermarkDialog::txtText_Change()
{
    ui_.txtPre->setPlainText(ui_.txtText->text());
}

void TextWatermarkDialog::cmbFont_Click(int index)
{
    QFont font = ui_.txtPre->font();
    font.setFamily(ui_.cmbFont->itemText(index));
    ui_.txtPre->setFont(font);
}

void TextWatermarkDialog::txtSize_Change()
{
    const std::optional<double> size = SampleSize(ui_.txtSize->text());
    if (!size)
        return;
    QFont font = ui_.txtPre->font();
    font.setPointSizeF(*size);
    ui_.txtPre->setFont(font);
}

void TextWatermarkDialog::cmbColor_Click(int index)
{
    if (index >= 0 && index < ColorEntries().size())
        SetSampleColor(ColorEntries().at(index).value);
}

void TextWatermarkDialog::chkUser_Click()
{
    // The colour stays as it is until a box is typed into.
    const bool custom = ui_.chkUser->isChecked();
    for (ClickableLineEdit *component : {ui_.txtR, ui_.txtG, ui_.txtB})
        component->setEnabled(custom);
}

void TextWatermarkDialog::txtRGB_Change()
{
    if (const std::optional<qint32> color = CustomColor(ui_.txtR->text(), ui_.txtG->text(), ui_.txtB->text()))
        SetSampleColor(*color);
}

void TextWatermarkDialog::cmdOK_Click()
{
    if (ui_.txtText->text().isEmpty()) {
        messages_.Show(QStringLiteral("文字不能为空！"), MessageIcon::Critical);
        ui_.txtText->setFocus();
        return;
    }
    if (ui_.txtSize->text().isEmpty()) {
        messages_.Show(QStringLiteral("文字大小不能为空！"), MessageIcon::Critical);
        ui_.txtSize->setFocus();
        return;
    }
    result_.text = ui_.txtPre->toPlainText();
    // The size the font really got, which the desktop may have fitted to whole pixels.
    result_.size = StoredSize(QFontInfo(ui_.txtPre->font()).pointSizeF());
    result_.color = ValueOfColor(ui_.txtPre->palette().color(QPalette::Text));
    result_.accepted = true;
    accept();
}

void TextWatermarkDialog::cmdNo_Click()
{
    reject();
}
