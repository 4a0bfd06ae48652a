// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QtBeeper.h"

#include <QApplication>

void QtBeeper::Beep()
{
    // Sounds the desktop's bell through Qt; nothing reports whether it rang.
    QApplication::beep();
}
