// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/GraphicsStatus.h"

#include <QImage>
#include <QString>

#include <vector>

// The border and watermark pictures, read at their own size and kept between
// compositions: a batch draws the same ones on every picture. A picture is
// read again as soon as its file changes. While one is read, its bitmap counts
// against the budget of the reads that hold a picture whole.
class PictureCache
{
public:
    struct Entry
    {
        GraphicsStatus status = GraphicsStatus::FileNotFound;
        QImage pixels;
    };

    const Entry &Read(const QString &path);

private:
    struct Kept
    {
        QString path;
        qint64 modified; // nanoseconds since the epoch
        qint64 size;
        Entry entry;
    };

    std::vector<Kept> kept_;
};
