// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ImageComposer.h"

#include "engine/ComposeRules.h"
#include "engine/CompositionRequest.h"
#include "engine/WatermarkColors.h"
#include "graphics/FileNames.h"

#include <QRectF>

namespace {
// The path as the report and the error log name it: a name that is not UTF-8 so
// that its bytes can be read back.
QString ErrorLine(const QString &path, const QString &what, GraphicsStatus status, bool withCodeLabel = true)
{
    // For the status code 5, the line reads ReportedPath(path) + what + ":(错误代码:5)。", or with
    // withCodeLabel false, ReportedPath(path) + what + ":(5)。".
    return ReportedPath(path) + what + (withCodeLabel ? QStringLiteral(":(错误代码:") : QStringLiteral(":(")) +
           QString::number(StatusCode(status)) + QStringLiteral(")。");
}
}

// The canvas starts at its design size, but no composition relies on that, since each one adopts
// or resizes it.
ImageComposer::ImageComposer() : picM_(CanvasDesignWidth, CanvasDesignHeight) {}

CompositionOutcome ImageComposer::ComposeImage(const CompositionRequest &request, const SourceReader &readSource)
{
    // The old result is dropped first, so a failed composition leaves Result() null and not
    // showing the previous picture.
    result_ = QImage();
    // A reader that was handed in takes the place of the file read. Without one, the source is
    // read here for the request's target rules.
    SourcePicture source = readSource ? readSource() : ReadSourcePicture(request.sourcePath, request.Target());
    CompositionOutcome outcome;
    outcome.composed = Compose(request, source, outcome);
    // The canvas bitmap becomes the result only when Compose reports success. Errors from the
    // overlays alone do not stop this.
    if (outcome.composed)
        result_ = picM_.Bitmap();
    return outcome;
}

bool ImageComposer::Compose(const CompositionRequest &request, SourcePicture &source, CompositionOutcome &outcome)
{
    const QString &path = request.sourcePath;
    // The picture is read before the canvas changes, so that an unreadable one leaves no half-made result.
    switch (source.failure) {
    case SourcePicture::Failure::Read:
        outcome.status = source.status;
        outcome.errorLines << ErrorLine(path, QStringLiteral("在读取时发生错误"), source.status);
        return false;
    case SourcePicture::Failure::Size:
        outcome.status = source.status;
        outcome.errorLines << ErrorLine(path, QStringLiteral("在缩放时发生错误"), source.status);
        return false;
    case SourcePicture::Failure::None:
        break;
    }
    const int width = source.width;
    const int height = source.height;
    // A picture read at the canvas's size becomes the canvas: a picture at its
    // natural size is then held once, not twice.
    QImage pixels = source.picture.TakePixels();
    // When the decoder already produced exactly width x height pixels, those pixels become the
    // canvas. Otherwise the canvas is resized and the pixels are stretched onto it below.
    const bool fits = pixels.size() == QSize(width, height);
    const GraphicsStatus resized = fits ? picM_.Adopt(std::move(pixels)) : picM_.Resize(width, height);
    // Only a failed adopt or resize ends the composition. Every later failure just adds an error
    // line and the result is kept.
    if (resized != GraphicsStatus::Ok) {
        outcome.status = resized;
        outcome.errorLines << ErrorLine(path, QStringLiteral("在缩放时发生错误"), resized);
        return false;
    }

    const QRectF whole(0, 0, width, height);
    if (!fits) {
        const GraphicsStatus drawn = picM_.DrawImage(pixels, whole);
        if (drawn != GraphicsStatus::Ok)
            outcome.errorLines << ErrorLine(path, QStringLiteral("在显示时发生错误"), drawn, false);
    }

    if (!request.borderPath.isEmpty()) {
        // Read from the cache. A failed read keeps its status, and that status is reported here in
        // place of a draw.
        const PictureCache::Entry &border = overlays_.Read(request.borderPath);
        const GraphicsStatus status =
            border.status == GraphicsStatus::Ok ? picM_.DrawImage(border.pixels, whole) : border.status;
        if (status != GraphicsStatus::Ok)
            outcome.errorLines << ErrorLine(path, QStringLiteral("在添加边框时发生错误"), status);
    }

    if (!request.watermarkImagePath.isEmpty()) {
        const PictureCache::Entry &watermark = overlays_.Read(request.watermarkImagePath);
        // The picture watermark is drawn at its own pixel size, with its top-left corner at the
        // anchor, and is not scaled.
        const QRectF place(WatermarkAnchor(request.picturePosition, width, height), QSizeF(watermark.pixels.size()));
        const GraphicsStatus status =
            watermark.status == GraphicsStatus::Ok ? picM_.DrawImage(watermark.pixels, place) : watermark.status;
        if (status != GraphicsStatus::Ok)
            outcome.errorLines << ErrorLine(path, QStringLiteral("在添加图片水印时发生错误"), status);
    }

    if (!request.watermarkText.isEmpty()) {
        // The text is drawn without a status check, so it never adds an error line.
        picM_.DrawText(WatermarkAnchor(request.textPosition, width, height), request.watermarkText,
                       request.watermarkFontSize, ColorOfValue(request.watermarkColor));
    }
    // The result counts as composed even when the border or the watermarks were not drawn.
    return true;
}

void ImageComposer::Release()
{
    // Both the result and the canvas let their pixels go, so nothing of the last picture is held
    // until the next composition.
    result_ = QImage();
    picM_.Release();
}
