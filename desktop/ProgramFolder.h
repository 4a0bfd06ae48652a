#pragma once

#include <QString>

// The program's folders (see ProgramFolders.h), without trailing separators.
class ProgramFolder
{
public:
    virtual ~ProgramFolder() = default;
    // Where bk/ and the guide are read: the executable's folder when portable.
    virtual QString Path() const = 0;
    // The user's own bk/, whose list follows the shipped one; empty when there is none.
    virtual QString UserBorderFolder() const = 0;
    virtual QString DefaultOutputFolder() const = 0;
    // The file "temp.bmp" the preview hands to the viewer.
    virtual QString TempBitmapPath() const = 0;
    // Where the chooser opens until the user has chosen a folder.
    virtual QString ChooserStartFolder() const = 0;
};
