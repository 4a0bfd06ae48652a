// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;

// The desktop's clipboard, which other programs paste from.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void SetImage(const QImage &image) = 0;
};
