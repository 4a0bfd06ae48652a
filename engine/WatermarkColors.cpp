// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WatermarkColors.h"

#include <QRegularExpression>

QColor ColorOfValue(qint32 value)
{
    // Red comes from the low byte and blue from the third; the top byte is ignored. For example,
    // 0x0000FF gives red 255, green 0, blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 ValueOfColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The colour is converted with toRgb first, so a colour held as HSV or CMYK is read as its RGB
    // parts. rgb(1,2,3) gives 1 + 512 + 196608 = 197121.
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

const QList<ColorEntry> &ColorEntries()
{
    static const QList<ColorEntry> entries{
        {QStringLiteral("黑色"), 0x000000}, {QStringLiteral("白色"), 0xFFFFFF}, {QStringLiteral("红色"), 0x0000FF},
        {QStringLiteral("黄色"), 0x00FFFF}, {QStringLiteral("蓝色"), 0xFF0000}, {QStringLiteral("绿色"), 0x00FF00},
    };
    return entries;
}

std::optional<qint32> ColorValueOf(const QString &name)
{
    // Names in the list are compared exactly, case included, and are tried before the hex form.
    for (const ColorEntry &entry : ColorEntries()) {
        if (entry.name == name)
            return entry.value;
    }
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Only #RRGGBB reaches QColor. "#0000ff" gives blue 255, which is 16711680.
    if (!hex.match(name).hasMatch())
        return std::nullopt;
    return ValueOfColor(QColor(name));
}
