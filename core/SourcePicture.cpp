/*
 * Loads a source picture and decodes it at the size the batch asks for, recording which step
 * failed and its status.
 */
#include "core/SourcePicture.h"

#include "core/ComposeRules.h"
#include "platform/PixelLimits.h"

SourcePicture ReadSourcePicture(const QString &path, qint32 width, qint32 height)
{
    return DecodeSourcePicture(Picture::Load(path), width, height);
}

SourcePicture DecodeSourcePicture(Picture picture, qint32 width, qint32 height)
{
    // Starts as a success with no size; each failure below returns at once.
    SourcePicture source{SourcePicture::Failure::None, GraphicsStatus::Ok, 0, 0, std::move(picture)};
    if (source.picture.Status() != GraphicsStatus::Ok) {
        source.failure = SourcePicture::Failure::Read;
        source.status = source.picture.Status();
        return source;
    }
    // The size comes from the target size and the picture's own proportions.
    const ComposedSize size = ApplySizeRule(width, height, source.picture.Width(), source.picture.Height());
    // Checked before the narrowing to qint32 below and before any decode at that size.
    if (!IsBitmapSizeAllowed(size.width, size.height)) {
        source.failure = SourcePicture::Failure::Size;
        source.status = GraphicsStatus::InvalidSize;
        return source;
    }
    source.width = qint32(size.width);
    source.height = qint32(size.height);
    // The picture is decoded directly at the composed size.
    source.status = source.picture.Decode(QSize(source.width, source.height));
    if (source.status != GraphicsStatus::Ok)
        source.failure = SourcePicture::Failure::Read;
    return source;
}
