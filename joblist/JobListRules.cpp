#include "joblist/JobListRules.h"

#include "ui/ui_frmMain.h"

#include <QListWidget>

void AddJobEntry(QListWidget &list, const QString &path)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == path)
            return;
    }
    list.addItem(path);
}

void UpdateFileCount(Ui::frmMain &form)
{
    const int count = form.lstFile->count();
    form.lFile->setText(QStringLiteral("待处理文件:%1个").arg(count));
    form.cmdDel->setEnabled(count > 0);
    form.cmdClr->setEnabled(count > 0);
}
