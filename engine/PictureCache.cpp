// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureCache.h"

#include "graphics/PathQueries.h"
#include "graphics/Picture.h"

namespace {
// A border and a watermark.
constexpr std::size_t KeptPictures = 2;
}

const PictureCache::Entry &PictureCache::Read(const QString &path)
{
    const PathStatus info = StatusOf(path);
    // A cached picture counts as current only when path, modification time in nanoseconds and size
    // all match. Touching the file without changing its pixels still forces a new read.
    const qint64 modified = qint64(info.modified.tv_sec) * 1000000000 + info.modified.tv_nsec;
    const qint64 size = info.size;
    for (const Kept &kept : kept_) {
        if (kept.path == path && kept.modified == modified && kept.size == size)
            return kept.entry;
    }

    Picture picture = Picture::Load(path);
    Entry entry;
    entry.status = picture.Status() == GraphicsStatus::Ok ? picture.DecodeWhole() : picture.Status();
    if (entry.status == GraphicsStatus::Ok)
        entry.pixels = picture.Pixels();

    // The oldest entry goes first. Failed reads are kept too, so a broken file is not read again
    // until it changes.
    if (kept_.size() >= KeptPictures)
        kept_.erase(kept_.begin());
    kept_.push_back({path, modified, size, entry});
    // The reference points into kept_ and holds only until the next Read, which may erase entries
    // or grow the vector.
    return kept_.back().entry;
}
