// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/TextWatermarkLauncher.h"

class MessageBoxes;
class QWidget;

// Opens a fresh text watermark dialog over the main window at every call, with
// the desktop's fonts and the sample in the interface font.
class DialogTextWatermarkLauncher : public TextWatermarkLauncher
{
public:
    DialogTextWatermarkLauncher(MessageBoxes &messages, QWidget &window);

    TextWatermarkResult Open() override;

private:
    MessageBoxes &messages_;
    QWidget &window_;
};
