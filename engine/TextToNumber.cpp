// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TextToNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

std::optional<double> TextToDouble(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;

    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A text can match the pattern and still overflow: "1e400" is valid in form but not finite, so
    // it gives no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> TextToLong(const QString &text)
{
    const std::optional<double> value = TextToDouble(text);
    if (!value)
        return std::nullopt;
    // The program never leaves the default rounding mode, which sends halves to even.
    const double rounded = std::nearbyint(*value);

    // The range is checked after rounding. 2147483647.4 rounds to 2147483647 and fits, but
    // 2147483647.5 goes to the even 2147483648 and is refused.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}
