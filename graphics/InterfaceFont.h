// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The window layouts are drawn for a 9-point face that has Chinese glyphs.
QFont InterfaceFont();
