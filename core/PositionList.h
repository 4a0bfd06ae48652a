#pragma once

class QComboBox;

// The two watermark position lists: 0 右下, 1 左下, 2 左上, 3 右上, 4 居中.
void FillPositionList(QComboBox &list, int startIndex);

// The list's selected index, or -1 while the box holds text of the user's own
// that is not the selected entry.
int SelectedPositionIndex(const QComboBox &list);
