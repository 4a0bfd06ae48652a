// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/PictureFiles.h"

#include <QString>

class QImage;

// The quality of every JPEG the window writes.
constexpr int OutputJpegQuality = 80;

// The file-name prefix every start begins with: the design text of txtFileName.
inline const QString DefaultFileNamePrefix = QStringLiteral("QZPic");

// folder + "/" + prefix + number in at least digits digits + ".jpg", joined as
// they are: a folder ending in "/" gives a doubled separator. The window
// numbers by job-list index with four digits.
QString OutputFileName(const QString &folder, const QString &prefix, int number, int digits = 4);

// Writes picture as a JPEG file; true when the file was written.
bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality);
// The same with metadata segments or a modification time, which only the command line asks for.
bool SavePictureAsJpeg(const QImage &picture, const QString &path, int quality, const JpegFileExtras &extras);

// A JPEG file that decodes to its end: what a run that was cut short left
// behind is not one.
bool IsWholeJpeg(const QString &path);
