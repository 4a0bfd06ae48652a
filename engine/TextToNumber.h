// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The number a text typed by the user holds: decimal, with a sign, a fraction
// and an exponent allowed, and blanks around it. Anything else, or a value
// that is not finite, gives no number.
std::optional<double> TextToDouble(const QString &text);

// The same rounded into a 32-bit integer: a fraction goes to the nearest
// integer with a half going to the even neighbour. A value out of range gives
// no number.
std::optional<qint32> TextToLong(const QString &text);
