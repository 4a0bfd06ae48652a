#pragma once

#include <QString>

// What an opener sets up before it shows the folder/file chooser.
struct ChooserSetup
{
    QString prompt;
    QString startFolder;
    bool fileList = true; // false in folder mode: the file list disabled, the preview hidden
    QString pattern;      // the file list's pattern in the file modes, such as "*.png"
};

// Shows the program's folder/file chooser modally in the mode that the
// settings' DialogMode holds. The chooser writes its result into the
// settings, or in add-files mode into the job list.
class ChooserLauncher
{
public:
    virtual ~ChooserLauncher() = default;
    // True when the chooser was closed with its OK button.
    virtual bool Open(const ChooserSetup &setup) = 0;
};
