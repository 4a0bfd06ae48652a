// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/DialogTextWatermarkLauncher.h"

#include "graphics/InterfaceFont.h"
#include "settings/TextWatermarkDialog.h"

#include <QFontDatabase>

DialogTextWatermarkLauncher::DialogTextWatermarkLauncher(MessageBoxes &messages, QWidget &window)
    : messages_(messages),
      window_(window)
{}

TextWatermarkResult DialogTextWatermarkLauncher::Open()
{
    // Each call queries the desktop's font families and the interface font and hands them to a new
    // dialog over the main window.
    TextWatermarkDialog dialog({QFontDatabase::families(), InterfaceFont()}, messages_, &window_);
    // exec blocks until the dialog closes; its result is read afterwards, whichever way it closed.
    dialog.exec();
    return dialog.Result();
}
