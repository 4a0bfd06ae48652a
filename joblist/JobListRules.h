#pragma once

class QListWidget;
class QString;
namespace Ui {
class frmMain;
}

// True when the last three characters of text, in any letter case, are
// jpg, bmp, gif or png. No dot is needed: "notjpg" passes.
bool HasPictureExtension(const QString &text);

// folder + "/" + name, joined as they are: at the root "/" the path holds a
// doubled separator, and it is still opened through that text.
QString EntryPath(const QString &folder, const QString &name);

// Appends path to the job list unless an entry with exactly the same text,
// letter case included, is there already.
void AddJobEntry(QListWidget &list, const QString &path);

// Shows the number of entries and enables the delete and clear buttons
// exactly when there is one.
void UpdateFileCount(Ui::frmMain &form);
