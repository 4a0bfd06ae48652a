#pragma once

#include "platform/GraphicsStatus.h"

class QImage;
class QString;

// Writes picture as a BMP file, replacing any earlier file of that name only
// once the whole new one is written.
GraphicsStatus WriteBmpFile(const QImage &picture, const QString &path);
