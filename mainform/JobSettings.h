// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The settings every window of the program works on. One record lives in
// main() for the whole run and is handed to each window by reference.
// Before start-up every text is empty and every number 0.
//
// DialogMode and ViewerSource only mirror what a call carries (the chooser's
// purpose in ChooserLauncher::Open, the viewer's source in ViewerLauncher::Open):
// they are still written where they always were, and nothing reads them.
struct JobSettings
{
    QString ChosenFolder;         // folder last confirmed in the chooser's folder mode
    QString OutputFolder;         // where the batch run writes its JPEG files
    QString CurrentImagePath;     // the last picture previewed; the list's double-click shows it
    QString FileNamePrefix;       // first part of every output file name
    QString ErrorLog;             // header plus one line per failure since the last report
    qint16 DialogMode = 0;        // mirror: chooser purpose, 0 folder, 1 add files, 2 watermark picture
    qint16 ViewerSource = 0;      // mirror: 0 the viewer shows a file, 1 the composed result
    bool ErrorFlag = false;       // an error line was appended since the last report
    QString BorderName;           // "" or "无边框" for none, else the border picture's path
    QString WatermarkImagePath;   // "" for none
    QString WatermarkText;        // "" for none
    qint16 WatermarkFontSize = 0; // points
    qint32 WatermarkColor = 0;    // red + 256 * green + 65536 * blue
};
