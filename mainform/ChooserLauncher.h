// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the folder/file chooser is opened for. The numbers are the settings'
// DialogMode values.
enum class ChooserMode { Folder = 0, AddFiles = 1, WatermarkPicture = 2 };

// What an opener sets up before it shows the chooser.
struct ChooserSetup
{
    ChooserMode mode = ChooserMode::Folder;
    QString prompt;
    QString startFolder;
    QString pattern; // the file list's pattern in the file modes, such as "*.png"
};

// What the chooser hands back to its opener, which applies it.
struct ChooserResult
{
    bool accepted = false; // closed with its OK button
    QString folder;        // folder mode: the open folder
    QStringList files;     // file modes: the chosen files' paths (one in watermark mode)
};

// Shows the program's folder/file chooser modally and returns what was chosen.
class ChooserLauncher
{
public:
    virtual ~ChooserLauncher() = default;
    virtual ChooserResult Open(const ChooserSetup &setup) = 0;
};
