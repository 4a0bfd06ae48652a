// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainform/ChooserLauncher.h"

class MessageBoxes;
class QWidget;
class SpecialFolders;

// Opens a fresh chooser dialog over the main window at every call.
class DialogChooserLauncher : public ChooserLauncher
{
public:
    DialogChooserLauncher(MessageBoxes &messages, const SpecialFolders &specialFolders, QWidget &window);

    ChooserResult Open(const ChooserSetup &setup) override;

private:
    MessageBoxes &messages_;
    const SpecialFolders &specialFolders_;
    QWidget &window_;
};
