// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBoxes.h"

#include <QList>

// Records the message boxes instead of showing them.
class FakeMessageBoxes : public MessageBoxes
{
public:
    struct Box
    {
        QString text;
        MessageIcon icon;
        QString title;
    };

    void Show(const QString &text, MessageIcon icon, const QString &title = QString()) override
    {
        shown.append({text, icon, title.isEmpty() ? ProgramTitle : title});
    }

    QList<Box> shown;
};
