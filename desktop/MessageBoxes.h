// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

enum class MessageIcon { Critical, Information };

// Modal message boxes with an OK button. A box without a title of its own
// carries the program's title.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(const QString &text, MessageIcon icon, const QString &title = QString()) = 0;
};

inline const QString ProgramTitle = QStringLiteral("Imbrivo");
