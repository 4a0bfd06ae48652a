// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/GraphicsStatus.h"

class QImage;
class QString;

// Picture files written whole or not at all (DurableFile): an earlier file of
// that name is replaced only once every byte of the new one is written and
// synced, and a failed write leaves nothing behind.

// Writes picture as a JPEG file of the given quality (0 to 100), encoded by
// libjpeg-turbo straight from its rows (JpegWriter).
GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality);

// Writes picture as a BMP file.
GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path);
