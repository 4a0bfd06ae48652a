// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/MetadataBlocks.h"
#include "graphics/GraphicsStatus.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class PictureDecoder;

// A JPG, GIF, PNG or BMP picture file, recognised by its content. Loading
// reads only the header; the pixels are decoded at the size they are drawn:
// JPEGs shrink while they decode, the others shrink row by row as they are
// read, so memory follows the output. Pixels come out in sRGB and upright.
class Picture
{
public:
    static Picture Load(const QString &path);

    Picture(Picture &&) noexcept;
    Picture &operator=(Picture &&) noexcept;
    ~Picture();

    GraphicsStatus Status() const { return status_; }
    // The natural size in pixels, upright as its EXIF orientation says; 0 x 0
    // when the picture did not load.
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }

    // Decodes the whole picture scaled to size: area-averaged when it shrinks,
    // premultiplied when it has transparency. A picture decodes once. Once
    // cancelled turns true, the next read from the file fails and the decode
    // stops there with the status Cancelled.
    GraphicsStatus Decode(const QSize &size, const std::atomic<bool> *cancelled = nullptr);
    // Decodes at the natural size, for a picture kept whole (a border, a
    // watermark): while it decodes, its bitmap counts against the budget of
    // the reads that hold a picture whole.
    GraphicsStatus DecodeWhole();
    const QImage &Pixels() const { return pixels_; }
    // The pixels, given away: the picture has none after.
    QImage TakePixels() { return std::exchange(pixels_, QImage()); }
    // The EXIF, XMP and Photoshop blocks the file's markers or chunks carry, as
    // bytes; the window never writes them.
    const SourceMetadata &Metadata() const { return metadata_; }

    // The picture at path stretched to size, for a small preview; a null image
    // when it cannot be read.
    static QImage ReadStretched(const QString &path, const QSize &size);

private:
    Picture();

    QString path_; // for the log of a decode that fails
    std::unique_ptr<PictureDecoder> decoder_;
    // Where the file's reads look for the flag of the decode they serve; owned by the file.
    const std::atomic<bool> **cancelled_ = nullptr;
    GraphicsStatus status_;
    QSize size_;
    int orientation_ = 1;
    SourceMetadata metadata_;
    QImage pixels_;
};
