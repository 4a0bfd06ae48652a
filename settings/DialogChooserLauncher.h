#pragma once

#include "core/ChooserLauncher.h"

struct JobSettings;
class MessageBoxes;
class QAbstractButton;
class QListWidget;
class QWidget;
class SpecialFolders;

// Opens a fresh chooser dialog over the main window at every call.
class DialogChooserLauncher : public ChooserLauncher
{
public:
    DialogChooserLauncher(JobSettings &settings, MessageBoxes &messages, const SpecialFolders &specialFolders,
                          QListWidget &lstFile, QAbstractButton &cmdInfoPic, QWidget &window);

    bool Open(const ChooserSetup &setup) override;

private:
    JobSettings &settings_;
    MessageBoxes &messages_;
    const SpecialFolders &specialFolders_;
    QListWidget &lstFile_;
    QAbstractButton &cmdInfoPic_;
    QWidget &window_;
};
