// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/Clipboard.h"

#include <QImage>

// Keeps the last picture put on the clipboard.
class FakeClipboard : public Clipboard
{
public:
    void SetImage(const QImage &picture) override { image = picture; }

    QImage image;
};
