// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/GraphicsStatus.h"
#include "graphics/decode/MetadataBlocks.h"

#include <QSize>
#include <QString>

#include <cstdio>
#include <memory>

class PixelRows;

// What a picture file tells before its pixels.
struct PictureHeader
{
    QSize stored;            // the size its rows are stored at
    int orientation = 1;     // EXIF orientation
    SourceMetadata metadata; // what the markers or chunks before the pixels carry
};

// Reads one picture file of one format: its header first, then its pixels,
// once. A decoder owns the file it reads.
class PictureDecoder
{
public:
    virtual ~PictureDecoder() = default;

    // Reads up to the pixels, nothing of them.
    virtual GraphicsStatus ReadHeader(PictureHeader &header) = 0;
    // Decodes the pixels into rows. A decoder that can shrink while it decodes
    // does so, down to no less than twice rows.Wanted().
    virtual GraphicsStatus Decode(PixelRows &rows) = 0;

    // Why the last step failed, for diagnosing a file: the library's own message after
    // its name, or the decoder's reason where it refused the file itself. Empty when the
    // status says all there is.
    const QString &Failure() const { return failure_; }

protected:
    // Keeps why for Failure; returns status, for the failing step to return.
    GraphicsStatus Fail(GraphicsStatus status, const QString &why)
    {
        failure_ = why;
        return status;
    }

private:
    QString failure_;
};

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// The decoder for the file's content, or none when it is not a JPEG, PNG, GIF or BMP.
std::unique_ptr<PictureDecoder> DecoderFor(FilePointer file);
