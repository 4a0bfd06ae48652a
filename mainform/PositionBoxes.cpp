// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/PositionBoxes.h"

#include "engine/PositionList.h"

#include <QComboBox>

void FillPositionList(QComboBox &list, int startIndex)
{
    list.addItems(PositionNames);
    list.setCurrentIndex(startIndex);
}

int SelectedPositionIndex(const QComboBox &list)
{
    const int index = list.currentIndex();
    // Typed text that differs from the selected item's text is no real choice: index 2 with other
    // text gives -1.
    if (index < 0 || list.currentText() != list.itemText(index))
        return -1;
    return index;
}
