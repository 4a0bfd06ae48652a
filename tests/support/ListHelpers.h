#pragma once

#include <QListWidget>
#include <QTest>

// The texts of a list's entries, in list order.
inline QStringList Texts(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// Clicks the entry with that text, as the user does.
inline void ClickEntry(QListWidget &list, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(found.first()).center());
}
