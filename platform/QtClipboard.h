/*
 * Declares a Clipboard subclass that overrides SetImage to take a QImage.
 */
#pragma once

#include "platform/Clipboard.h"

class QtClipboard : public Clipboard
{
public:
    void SetImage(const QImage &image) override;
};
