// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Clipboard.h"

// A Clipboard that copies images to the desktop's clipboard through Qt.
class QtClipboard : public Clipboard
{
public:
    void SetImage(const QImage &image) override;
};
