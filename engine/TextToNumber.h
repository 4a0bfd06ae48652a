#pragma once

#include <QString>
#include <optional>

// Converts a text typed by the user into a 32-bit integer: blanks around the
// number are allowed, a fraction is rounded to the nearest integer with a
// half going to the even neighbour. Anything else, or a value out of range,
// gives no number.
std::optional<qint32> TextToLong(const QString &text);
