// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/JobListRules.h"

#include "graphics/FileNames.h"
#include "mainform/JobEntry.h"
#include "ui/ui_frmMain.h"

#include <QListWidget>
#include <QSet>

void AddJobEntry(QListWidget &list, const QString &path)
{
    AddJobEntries(list, {path});
}

void AddJobEntries(QListWidget &list, const QStringList &paths)
{
    // Seeded with the bytes of every listed entry and then with each accepted path, so a path
    // given twice in paths is added once, at its first place, and one already listed is skipped.
    QSet<QByteArray> listed;
    listed.reserve(list.count() + paths.size());
    for (int row = 0; row < list.count(); ++row)
        listed.insert(PathBytes(JobEntryPath(*list.item(row))));
    QStringList added;
    for (const QString &path : paths) {
        const QByteArray bytes = PathBytes(path);
        if (!listed.contains(bytes)) {
            listed.insert(bytes);
            added.append(path);
        }
    }
    // Only the new paths reach the list, in their given order; when none are left, nothing is
    // added.
    AppendJobEntries(list, added);
}

void UpdateFileCount(Ui::frmMain &form)
{
    const int count = form.lstFile->count();
    form.lFile->setText(QStringLiteral("待处理文件:%1个").arg(count));
    form.cmdDel->setEnabled(count > 0);
    form.cmdClr->setEnabled(count > 0);
}
