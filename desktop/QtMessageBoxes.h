// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBoxes.h"

// MessageBoxes shown as a modal MessageDialog over the active window.
class QtMessageBoxes : public MessageBoxes
{
public:
    void Show(const QString &text, MessageIcon icon, const QString &title = QString()) override;
};
