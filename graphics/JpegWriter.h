// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/MetadataBlocks.h"
#include "graphics/GraphicsStatus.h"

#include <QList>

class DurableFile;
class QImage;

#include <QtGlobal>

// Pictures of up to this many pixels get Huffman tables fitted to them.
constexpr qint64 JpegOptimizedPixels = qint64(4096) * 4096;

// Encodes picture as a baseline JPEG of the given quality (0 to 100) into file,
// straight from its rows: 4:2:0 sampling, a JFIF header with the picture's
// resolution, optimised Huffman tables up to JpegOptimizedPixels and the
// standard ones above. Takes Format_RGB32 and ARGB32 pictures (the alpha
// channel is not written); others are converted a row at a time.
// The segments (EXIF, XMP, IPTC) follow the JFIF header, in their order; the
// window's files have none.
GraphicsStatus WriteJpeg(const QImage &picture, int quality, DurableFile &file,
                         const QList<JpegSegment> &segments = {});
