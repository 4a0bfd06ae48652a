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
