#pragma once

#include <QString>

// The status line's resting text: the program's name, version and where its guide is.
inline const QString ProgramInfoLine =
    QStringLiteral("ImbrivoV1.0正式版  使用指南: 点“指南”按钮, 或打开程序目录下的 guide.html");

inline const QString ErrorLogHeader = QStringLiteral("在本次操作过程中产生下列错误,敬请检查相关图片:\r\n");

inline const QString NoBorderEntry = QStringLiteral("无边框");
