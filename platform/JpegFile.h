#pragma once

#include "platform/GraphicsStatus.h"

class QImage;
class QString;

// Writes picture as a JPEG file of the given quality (0 to 100). The file is
// written beside its final name and renamed into place, so a failed write
// leaves an earlier file of that name as it was and nothing half-written.
GraphicsStatus WriteJpegFile(const QImage &picture, const QString &path, int quality);
