#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageBoxes::Show(const QString &text, MessageIcon icon, const QString &title)
{
    // Texts keep the CR LF line ends they are built with; the box wants plain line feeds.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    title.isEmpty() ? ProgramTitle : title, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
