#pragma once

#include <QStringList>

class QComboBox;

// The entries of both watermark position lists, in index order.
inline const QStringList PositionNames = {QStringLiteral("右下"), QStringLiteral("左下"), QStringLiteral("左上"),
                                          QStringLiteral("右上"), QStringLiteral("居中")};

// The index each list starts on: the text at the bottom right, the picture in the centre.
constexpr int TextPositionStart = 0;
constexpr int PicturePositionStart = 4;

// Fills a position list with its five entries and selects startIndex.
void FillPositionList(QComboBox &list, int startIndex);

// The list's selected index, or -1 while the box holds text of the user's own
// that is not the selected entry.
int SelectedPositionIndex(const QComboBox &list);
