// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The colour of three typed components. Each is rounded to a whole number and
// counts as 255 above 255; a box that is empty, not a number, negative or above
// 32767 gives no colour at all.
std::optional<qint32> CustomColor(const QString &red, const QString &green, const QString &blue);

// The point size a typed size gives the sample: a number above 0 (fractions
// allowed) up to the largest size a watermark can be stored with; nothing otherwise.
std::optional<double> SampleSize(const QString &text);

// A point size as stored with the watermark: the nearest whole number, a half to
// even, kept within the 16 bits it is stored in.
qint16 StoredSize(double pointSize);
