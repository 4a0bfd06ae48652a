#pragma once

#include "core/PictureCache.h"
#include "core/SourcePicture.h"
#include "platform/Canvas.h"

#include <QImage>
#include <QString>

#include <functional>

class StatusLine;
struct CompositionRequest;
struct JobSettings;

// picM's design size in pixels (510 x 435 twips). Every composition resizes it.
constexpr int CanvasDesignWidth = 34;
constexpr int CanvasDesignHeight = 29;

// The composition engine: scales a picture to the target size on the hidden
// canvas picM, stretches the border over it, then draws the picture
// watermark and the text watermark at their anchors, and keeps the finished
// picture. Failures go into the settings' error log.
class ImageComposer
{
public:
    ImageComposer(JobSettings &settings, StatusLine &status);

    // Gives the source picture for the request's target size when it is not
    // read from the file here: the batch's read-ahead, the preview's own read.
    using SourceReader = std::function<SourcePicture()>;

    // Composes request: names the picture on the status line, then gets it
    // (from readSource when given, so that a slow read shows whose it is).
    // Returns false when nothing could be composed; there is then no result.
    bool ComposeImage(const CompositionRequest &request, const SourceReader &readSource = {});

    // The finished picture of the last composition; null after a failure.
    const QImage &Result() const { return result_; }
    // The canvas the compositions draw on.
    const Canvas &picM() const { return picM_; }

private:
    bool Compose(const CompositionRequest &request, SourcePicture &source);
    void AppendError(const QString &path, const QString &what, int code, bool withCodeLabel = true);

    JobSettings &settings_;
    StatusLine &status_;
    Canvas picM_;
    QImage result_;
    PictureCache overlays_;
};
