// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/DialogChooserLauncher.h"

#include "settings/ChooserDialog.h"

DialogChooserLauncher::DialogChooserLauncher(MessageBoxes &messages, const SpecialFolders &specialFolders,
                                             QWidget &window)
    : messages_(messages),
      specialFolders_(specialFolders),
      window_(window)
{}

ChooserResult DialogChooserLauncher::Open(const ChooserSetup &setup)
{
    // A new dialog for each call, so nothing carries over between openings; it is parented to the
    // main window.
    ChooserDialog dialog(setup.mode, messages_, specialFolders_, &window_);
    dialog.SetPrompt(setup.prompt);
    const bool fileList = setup.mode != ChooserMode::Folder;
    if (!fileList)
        dialog.DisableFileList();
    // Must follow SetPrompt: opening a folder can show the open folder on the prompt line, and
    // OpenFolder restores the prompt that was set before it.
    dialog.OpenFolder(setup.startFolder);
    // Only the file modes get a pattern; until then the list is filled with the default *.
    if (fileList)
        dialog.SetPattern(setup.pattern);
    dialog.exec();
    // Set only by 确定; after a cancel or close this is the dialog's untouched result.
    return dialog.Result();
}
