// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// The face the canvas writes watermark text in: the interface's face, with its
// hinting pinned and subpixel antialiasing off, so that the text comes out the
// same whatever the session's font settings are. The window under a desktop
// and the command line without a display write the same bytes.
QFont CanvasFont();

// The font file that face resolves to on this machine, as fontconfig finds it,
// so that runs on several machines can tell whether their text was drawn alike.
struct FontFile
{
    QString family;
    QString path; // empty when fontconfig finds no file
};
FontFile CanvasFontFile();
