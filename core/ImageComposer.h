#pragma once

#include "core/PictureCache.h"

#include <QString>
#include <QtGlobal>

class Canvas;
class StatusLine;
struct JobSettings;
struct SourcePicture;

// Composes one picture onto the canvas: scaled to the target size, the border
// stretched over it, then the picture watermark and the text watermark at
// their anchors. Failures go into the settings' error log.
class ImageComposer
{
public:
    ImageComposer(JobSettings &settings, StatusLine &status);

    // width and height are the target size on entry (one of them may be 0) and
    // the final size on return. Returns false when the picture could not be
    // composed at all; the canvas then holds no new result.
    bool ComposeImage(Canvas &canvas, const QString &path, qint32 &width, qint32 &height, qint16 textPosition,
                      qint16 picturePosition);

    // The same with the source picture already read for width x height (ahead, by the batch run).
    bool ComposeReadPicture(Canvas &canvas, const QString &path, SourcePicture source, qint32 &width, qint32 &height,
                            qint16 textPosition, qint16 picturePosition);

private:
    bool Compose(Canvas &canvas, const QString &path, SourcePicture &source, qint32 &width, qint32 &height,
                 qint16 textPosition, qint16 picturePosition);
    void AppendError(const QString &path, const QString &what, int code, bool withCodeLabel = true);

    JobSettings &settings_;
    StatusLine &status_;
    PictureCache overlays_;
};
