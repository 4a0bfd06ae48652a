// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureCache.h"

#include "graphics/Picture.h"

#include <QFileInfo>

namespace {
// A border and a watermark.
constexpr std::size_t KeptPictures = 2;
}

const PictureCache::Entry &PictureCache::Read(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    for (const Kept &kept : kept_) {
        if (kept.path == path && kept.modified == modified && kept.size == size)
            return kept.entry;
    }

    Picture picture = Picture::Load(path);
    Entry entry;
    entry.status = picture.Status() == GraphicsStatus::Ok ? picture.DecodeWhole() : picture.Status();
    if (entry.status == GraphicsStatus::Ok)
        entry.pixels = picture.Pixels();

    if (kept_.size() >= KeptPictures)
        kept_.erase(kept_.begin());
    kept_.push_back({path, modified, size, entry});
    return kept_.back().entry;
}
