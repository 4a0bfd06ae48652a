// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <optional>

// The entries of both watermark position lists, in index order.
inline const QStringList PositionNames = {QStringLiteral("右下"), QStringLiteral("左下"), QStringLiteral("左上"),
                                          QStringLiteral("右上"), QStringLiteral("居中")};

// The index each list starts on: the text at the bottom right, the picture in the centre.
constexpr int TextPositionStart = 0;
constexpr int PicturePositionStart = 4;

// The index of a position given by its list entry (右下 …) or by its English
// name (bottom-right, bottom-left, top-left, top-right, center); none for any other text.
std::optional<int> PositionIndexOf(const QString &name);
