/*
 * Fills the watermark position lists and reads which entry is chosen.
 */
#include "core/PositionList.h"

#include <QComboBox>

void FillPositionList(QComboBox &list, int startIndex)
{
    list.addItems({QStringLiteral("右下"), QStringLiteral("左下"), QStringLiteral("左上"), QStringLiteral("右上"),
                   QStringLiteral("居中")});
    list.setCurrentIndex(startIndex);
}

int SelectedPositionIndex(const QComboBox &list)
{
    const int index = list.currentIndex();
    // No selection, or typed text that differs from the selected entry, gives -1.
    if (index < 0 || list.currentText() != list.itemText(index))
        return -1;
    return index;
}
