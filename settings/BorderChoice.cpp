#include "settings/BorderChoice.h"

#include "core/JobSettings.h"
#include "core/ProgramTexts.h"
#include "platform/ProgramFolder.h"
#include "ui/ui_frmMain.h"

QString BorderPath(const QString &borderFolder, const QString &entry)
{
    return borderFolder + QLatin1Char('/') + entry + QStringLiteral(".png");
}

BorderChoice::BorderChoice(Ui::frmMain &form, JobSettings &settings) : form_(form), settings_(settings) {}

void BorderChoice::cmbBK_Click()
{
    const QString entry = form_.cmbBK->currentText();
    // The box only reports a choice of one of its entries, which start-up gave the folder
    // of their list; a typed name that matches no entry is never reported.
    settings_.BorderName = entry == NoBorderEntry ? entry : BorderPath(form_.cmbBK->currentData().toString(), entry);
}
