// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBoxes.h"

#include <QDialog>

class QScrollArea;

// A message box with its icon, title, text and OK button that always fits
// the screen: a text taller or wider than the screen scrolls inside it, as
// the error lines of a long report do.
class MessageDialog : public QDialog
{
public:
    MessageDialog(const QString &text, MessageIcon icon, const QString &title, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScrollArea *area_;
};
