#include "settings/BorderChoice.h"

#include "core/JobSettings.h"
#include "core/ProgramTexts.h"
#include "platform/ProgramFolder.h"
#include "ui/ui_frmMain.h"

QString BorderPath(const QString &programFolder, const QString &entry)
{
    return programFolder + QStringLiteral("/bk/") + entry + QStringLiteral(".png");
}

BorderChoice::BorderChoice(Ui::frmMain &form, JobSettings &settings, const ProgramFolder &programFolder)
    : form_(form),
      settings_(settings),
      programFolder_(programFolder)
{}

void BorderChoice::cmbBK_Click()
{
    const QString entry = form_.cmbBK->currentText();
    settings_.BorderName = entry == NoBorderEntry ? entry : BorderPath(programFolder_.Path(), entry);
}
