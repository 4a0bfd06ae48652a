// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The status line's resting text: the program's name and version, and how to reach the
// guide and the about page. No folder is named: where the guide lies depends on the install.
inline const QString ProgramInfoLine =
    QStringLiteral("ImbrivoV1.0正式版  使用指南: 点“指南”按钮  关于本程序: 点这一行");

inline const QString ErrorLogHeader = QStringLiteral("在本次操作过程中产生下列错误,敬请检查相关图片:\r\n");
