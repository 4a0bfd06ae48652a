// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/MetadataBlocks.h"
#include "graphics/GraphicsStatus.h"

#include <QList>

#include <ctime>
#include <optional>

class QImage;
class QString;

// Picture files written whole or not at all (DurableFile): an earlier file of
// that name is replaced only once every byte of the new one is written and
// synced, and a failed write leaves nothing behind.

// What a JPEG file may carry besides its pixels; the window's files carry none of it.
struct JpegFileExtras
{
    QList<JpegSegment> segments;      // metadata, after the JFIF header
    std::optional<timespec> modified; // the file's modification time
};

// Writes picture as a JPEG file of the given quality (0 to 100), encoded by
// libjpeg-turbo straight from its rows (JpegWriter).
GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality,
                             const JpegFileExtras &extras = {});

// Writes picture as a BMP file.
GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path);
