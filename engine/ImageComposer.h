// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/PictureCache.h"
#include "engine/SourcePicture.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsStatus.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

struct CompositionRequest;

// picM's design size in pixels (510 x 435 twips). Every composition resizes it.
constexpr int CanvasDesignWidth = 34;
constexpr int CanvasDesignHeight = 29;

// What one composition did: whether there is a result, why not, and the error
// lines of its failures in the order they happened (without line ends). A
// result may carry lines too: a border or watermark that could not be drawn.
struct CompositionOutcome
{
    bool composed = false;
    GraphicsStatus status = GraphicsStatus::Ok; // when not composed: the reason
    QStringList errorLines;
};

// The composition engine: scales a picture to the target size on the hidden
// canvas picM, stretches the border over it, then draws the picture
// watermark and the text watermark at their anchors, and keeps the finished
// picture.
class ImageComposer
{
public:
    ImageComposer();

    // Gives the source picture for the request's target size when it is not
    // read from the file here: the batch's read-ahead, the preview's own read.
    using SourceReader = std::function<SourcePicture()>;

    // Composes request, getting the picture from readSource when given. When
    // nothing could be composed there is no result.
    CompositionOutcome ComposeImage(const CompositionRequest &request, const SourceReader &readSource = {});

    // The finished picture of the last composition; null after a failure.
    const QImage &Result() const { return result_; }
    // Lets the finished picture and the canvas go: once a batch has saved the
    // picture it needs neither while it waits for the next one, which may be
    // as large.
    void Release();
    // The canvas the compositions draw on.
    const Canvas &picM() const { return picM_; }

private:
    bool Compose(const CompositionRequest &request, SourcePicture &source, CompositionOutcome &outcome);

    Canvas picM_;
    QImage result_;
    PictureCache overlays_;
};
