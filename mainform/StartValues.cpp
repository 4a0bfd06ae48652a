// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/StartValues.h"

#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"

void SetStartValues(JobSettings &settings)
{
    // The log starts at its header with the flag clear, the same state TakeErrorLog leaves behind.
    settings.ErrorLog = ErrorLogHeader;
    settings.ErrorFlag = false;
    settings.WatermarkText.clear();
    settings.WatermarkFontSize = 9;
    // Colour 0 is red 0, green 0 and blue 0 by the record's packing, so the watermark text starts
    // black at 9 points.
    settings.WatermarkColor = 0;
    settings.FileNamePrefix = DefaultFileNamePrefix;
    settings.BorderName.clear();
    settings.WatermarkImagePath.clear();
}
