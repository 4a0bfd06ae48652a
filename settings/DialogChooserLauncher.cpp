#include "settings/DialogChooserLauncher.h"

#include "settings/ChooserDialog.h"

DialogChooserLauncher::DialogChooserLauncher(JobSettings &settings, MessageBoxes &messages,
                                             const SpecialFolders &specialFolders, QListWidget &lstFile,
                                             QAbstractButton &cmdInfoPic, QWidget &window)
    : settings_(settings),
      messages_(messages),
      specialFolders_(specialFolders),
      lstFile_(lstFile),
      cmdInfoPic_(cmdInfoPic),
      window_(window)
{}

bool DialogChooserLauncher::Open(const ChooserSetup &setup)
{
    ChooserDialog dialog(settings_, messages_, specialFolders_, lstFile_, cmdInfoPic_, &window_);
    dialog.SetPrompt(setup.prompt);
    if (!setup.fileList)
        dialog.DisableFileList();
    dialog.OpenFolder(setup.startFolder);
    if (setup.fileList)
        dialog.SetPattern(setup.pattern);
    return dialog.exec() == QDialog::Accepted;
}
