// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// What the text watermark dialog is opened with.
struct TextWatermarkSetup
{
    QStringList fonts; // the font list, in the order the desktop gives it
    QFont sampleFont;  // the font the sample starts in
};

// What the text watermark dialog hands back to its opener, which applies it.
struct TextWatermarkResult
{
    bool accepted = false; // closed with its OK button
    QString text;
    qint16 size = 0;  // points
    qint32 color = 0; // red + 256 * green + 65536 * blue
};

// Shows the text watermark dialog modally and returns what was set up in it.
class TextWatermarkLauncher
{
public:
    virtual ~TextWatermarkLauncher() = default;
    virtual TextWatermarkResult Open() = 0;
};
