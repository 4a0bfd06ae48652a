// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

// What the viewer shows: a job-list entry's own file, through whose neighbours the
// arrow keys step, or the composed picture handed over as "temp.bmp". The numbers
// are the settings record's ViewerSource.
enum class ViewerSource { File = 0, Composed = 1 };

// Shows the full-screen viewer modally on the picture file at path. Returns when
// the viewer has closed, at once when the picture cannot be read.
class ViewerLauncher
{
public:
    virtual ~ViewerLauncher() = default;
    virtual void Open(ViewerSource source, const QString &path) = 0;
};
