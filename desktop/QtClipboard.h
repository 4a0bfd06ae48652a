#pragma once

#include "desktop/Clipboard.h"

class QtClipboard : public Clipboard
{
public:
    void SetImage(const QImage &image) override;
};
