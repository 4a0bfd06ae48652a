// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ListPickOnly.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keeps Enter from the box and its text field. The key is left unaccepted, so
// it travels on to the parent widgets as if the box had ignored it.
class EnterPassesBy : public QObject
{
public:
    explicit EnterPassesBy(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched)
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        event->ignore();
        return true;
    }
};

}

void PickOnlyFromList(QComboBox &box)
{
    auto *filter = new EnterPassesBy(&box);
    box.installEventFilter(filter);
    if (QLineEdit *field = box.lineEdit()) {
        field->installEventFilter(filter);
        // The box listens to its field's editingFinished only to pick the entry typed.
        QObject::disconnect(field, &QLineEdit::editingFinished, &box, nullptr);
    }
}
