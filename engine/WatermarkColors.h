// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The text watermark's colours are kept as red + 256 * green + 65536 * blue.
QColor ColorOfValue(qint32 value);
qint32 ValueOfColor(const QColor &color);

struct ColorEntry
{
    QString name;
    qint32 value;
};

// The colour list of the text watermark dialog, in list order.
const QList<ColorEntry> &ColorEntries();

// The colour a name stands for: an entry of the colour list (黑色 …) or #RRGGBB.
std::optional<qint32> ColorValueOf(const QString &name);
