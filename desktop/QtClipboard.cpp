// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

void QtClipboard::SetImage(const QImage &image)
{
    // Puts the image on the running Qt application's clipboard, replacing what it held.
    QGuiApplication::clipboard()->setImage(image);
}
