// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ComposeRules.h"

#include <QString>
#include <QtGlobal>

// Everything one composition needs, without any window: the batch, the
// preview, the viewer's full-size picture, the command line and the benchmark
// all build one.
struct CompositionRequest
{
    QString sourcePath;
    qint32 width = 0;           // target width; 0 lets the height decide
    qint32 height = 0;          // target height, used when the width is 0
    qint32 longEdge = 0;        // command line only: the longer side's target, in place of width and height
    bool noEnlarge = false;     // command line only: a smaller picture keeps its own size
    int textPosition = 0;       // position index of the text watermark; -1 for text of the user's own
    int picturePosition = 4;    // position index of the picture watermark
    QString borderPath;         // empty for no border
    QString watermarkImagePath; // empty for none
    QString watermarkText;      // empty for none
    int watermarkFontSize = 9;  // points
    qint32 watermarkColor = 0;  // red + 256 * green + 65536 * blue

    TargetSize Target() const { return {width, height, longEdge, noEnlarge}; }
};
