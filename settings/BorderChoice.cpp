#include "settings/BorderChoice.h"

#include "core/JobSettings.h"
#include "core/ProgramTexts.h"
#include "platform/ProgramFolder.h"
#include "ui/ui_frmMain.h"

#include <QKeyEvent>
#include <QLineEdit>

QString BorderPath(const QString &borderFolder, const QString &entry)
{
    return borderFolder + QLatin1Char('/') + entry + QStringLiteral(".png");
}

BorderChoice::BorderChoice(Ui::frmMain &form, JobSettings &settings) : form_(form), settings_(settings)
{
    // The box would take Enter in its text field as a pick of the entry typed.
    form_.cmbBK->installEventFilter(this);
    if (form_.cmbBK->lineEdit())
        form_.cmbBK->lineEdit()->installEventFilter(this);
}

bool BorderChoice::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void BorderChoice::cmbBK_Click()
{
    const QString entry = form_.cmbBK->currentText();
    // The box reports only a pick of one of its entries, which start-up gave the folder of their list.
    settings_.BorderName = entry == NoBorderEntry ? entry : BorderPath(form_.cmbBK->currentData().toString(), entry);
}
