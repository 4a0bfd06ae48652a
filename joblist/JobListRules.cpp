// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/JobListRules.h"

#include "ui/ui_frmMain.h"

#include <QListWidget>
#include <QSet>

void AddJobEntry(QListWidget &list, const QString &path)
{
    AddJobEntries(list, {path});
}

void AddJobEntries(QListWidget &list, const QStringList &paths)
{
    QSet<QString> listed;
    listed.reserve(list.count() + paths.size());
    for (int row = 0; row < list.count(); ++row)
        listed.insert(list.item(row)->text());
    QStringList added;
    for (const QString &path : paths) {
        if (!listed.contains(path)) {
            listed.insert(path);
            added.append(path);
        }
    }
    list.addItems(added);
}

void UpdateFileCount(Ui::frmMain &form)
{
    const int count = form.lstFile->count();
    form.lFile->setText(QStringLiteral("待处理文件:%1个").arg(count));
    form.cmdDel->setEnabled(count > 0);
    form.cmdClr->setEnabled(count > 0);
}
