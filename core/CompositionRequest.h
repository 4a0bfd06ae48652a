#pragma once

#include <QString>
#include <QtGlobal>

// Everything one composition needs, without any window: the batch, the
// preview, the viewer's full-size picture and the benchmark all build one.
struct CompositionRequest
{
    QString sourcePath;
    qint32 width = 0;           // target width; 0 lets the height decide
    qint32 height = 0;          // target height, used when the width is 0
    int textPosition = 0;       // position index of the text watermark; -1 for text of the user's own
    int picturePosition = 4;    // position index of the picture watermark
    QString borderPath;         // empty for no border
    QString watermarkImagePath; // empty for none
    QString watermarkText;      // empty for none
    int watermarkFontSize = 9;  // points
    qint32 watermarkColor = 0;  // red + 256 * green + 65536 * blue
};
