#pragma once

#include <QString>

class QImage;

// The quality of every JPEG the program writes.
constexpr int OutputJpegQuality = 80;

// folder + "/" + prefix + the job-list index in at least four digits + ".jpg",
// joined as they are: a folder ending in "/" gives a doubled separator.
QString OutputFileName(const QString &folder, const QString &prefix, int index);

// Writes picture as a JPEG file; true when the file was written.
bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality);
