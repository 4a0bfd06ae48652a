// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QtMessageBoxes.h"

#include "desktop/MessageDialog.h"

#include <QApplication>

void QtMessageBoxes::Show(const QString &text, MessageIcon icon, const QString &title)
{
    // Texts keep the CR LF line ends they are built with; the box wants plain line feeds.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    MessageDialog box(shown, icon, title.isEmpty() ? ProgramTitle : title, QApplication::activeWindow());
    box.exec();
}
