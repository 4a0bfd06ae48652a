#include "QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageBoxes::Show(const QString &text, MessageIcon icon, const QString &title)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    title.isEmpty() ? ProgramTitle : title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
