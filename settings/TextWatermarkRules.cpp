// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TextWatermarkRules.h"

#include "engine/TextToNumber.h"

#include <cmath>
#include <limits>

std::optional<qint32> CustomColor(const QString &red, const QString &green, const QString &blue)
{
    qint32 value = 0;
    qint32 weight = 1;
    for (const QString *text : {&red, &green, &blue}) {
        const std::optional<qint32> component = TextToLong(*text);
        if (!component || *component < 0 || *component > 32767)
            return std::nullopt;
        value += qMin(*component, 255) * weight;
        weight *= 256;
    }
    return value;
}

std::optional<double> SampleSize(const QString &text)
{
    const std::optional<double> size = TextToDouble(text);
    // Above this the stored whole number would not fit its 16 bits.
    const double largest = std::numeric_limits<qint16>::max() + 0.5;
    if (!size || *size <= 0 || *size >= largest)
        return std::nullopt;
    return size;
}

qint16 StoredSize(double pointSize)
{
    // The program never leaves the default rounding mode, which sends halves to even.
    const double rounded = std::nearbyint(pointSize);
    return static_cast<qint16>(
        qBound<double>(std::numeric_limits<qint16>::min(), rounded, std::numeric_limits<qint16>::max()));
}
