// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

// Fills a position list with its five entries and selects startIndex.
void FillPositionList(QComboBox &list, int startIndex);

// The list's selected index, or -1 while the box holds text of the user's own
// that is not the selected entry.
int SelectedPositionIndex(const QComboBox &list);
