// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FolderPictures.h"

class QListWidget;
class QString;
namespace Ui {
class frmMain;
}

// Appends path to the job list unless an entry of exactly the same path,
// letter case included, is there already. Paths are compared by their bytes:
// two that read alike on the screen are two entries.
void AddJobEntry(QListWidget &list, const QString &path);

// The same for each of paths in order, in one step: a folder of twenty
// thousand pictures is one look at the list and one insertion, not one each.
void AddJobEntries(QListWidget &list, const QStringList &paths);

// Shows the number of entries and enables the delete and clear buttons
// exactly when there is one.
void UpdateFileCount(Ui::frmMain &form);
