// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SourcePicture.h"

#include "engine/ComposeRules.h"
#include "graphics/PixelLimits.h"

SourcePicture ReadSourcePicture(const QString &path, const TargetSize &target, const std::atomic<bool> *cancelled)
{
    return DecodeSourcePicture(Picture::Load(path), target, cancelled);
}

SourcePicture DecodeSourcePicture(Picture picture, const TargetSize &target, const std::atomic<bool> *cancelled)
{
    // The result starts as a success at 0 x 0 and owns the loaded picture. Each failure below only
    // fills in failure and status.
    SourcePicture source{SourcePicture::Failure::None, GraphicsStatus::Ok, 0, 0, std::move(picture)};
    if (source.picture.Status() != GraphicsStatus::Ok) {
        source.failure = SourcePicture::Failure::Read;
        source.status = source.picture.Status();
        return source;
    }
    // The target rules are applied to the picture's natural size. The result may be 0, negative or
    // larger than qint32 can hold.
    const ComposedSize size = ApplyTargetSize(target, source.picture.Width(), source.picture.Height());
    // The size is checked before it is narrowed to qint32 below. A size that is not allowed is
    // reported as InvalidSize, and no decode is tried.
    if (!IsBitmapSizeAllowed(size.width, size.height)) {
        source.failure = SourcePicture::Failure::Size;
        source.status = GraphicsStatus::InvalidSize;
        return source;
    }
    source.width = qint32(size.width);
    source.height = qint32(size.height);
    // The decode is done at the target size with the cancel flag. Any failure here, cancellation
    // included, is classed as Read, and width and height stay set.
    source.status = source.picture.Decode(QSize(source.width, source.height), cancelled);
    if (source.status != GraphicsStatus::Ok)
        source.failure = SourcePicture::Failure::Read;
    return source;
}
