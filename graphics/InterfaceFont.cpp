// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/InterfaceFont.h"

// Where the named face is missing, font matching falls back to a sans-serif one.
QFont InterfaceFont()
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"), 9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
