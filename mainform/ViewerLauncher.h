#pragma once

// Shows the full-screen viewer modally on the picture that the settings'
// ViewerSource names: 0 the file CurrentImagePath, 1 the composed "temp.bmp".
// Returns when the viewer has closed.
class ViewerLauncher
{
public:
    virtual ~ViewerLauncher() = default;
    virtual void Open() = 0;
};
