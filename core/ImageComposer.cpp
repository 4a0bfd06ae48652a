/*
 * Runs one composition on the canvas. The source picture is read first, then scaled onto the
 * canvas, then the border, the picture watermark and the text are drawn over it. Failures of any
 * step are written to the error log. Only a failed read or resize stops the composition; a failed
 * overlay is logged and the rest still draws.
 */
#include "core/ImageComposer.h"

#include "core/ComposeRules.h"
#include "core/CompositionRequest.h"
#include "core/ErrorLog.h"
#include "core/JobSettings.h"
#include "platform/StatusLine.h"

#include <QColor>
#include <QRectF>

namespace {
// Splits red + 256 * green + 65536 * blue into its parts, so 65280 gives red 0, green 255, blue 0.
QColor ColorOf(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
}

// The canvas starts at its design size and is resized by each composition, so this size never
// reaches a result.
ImageComposer::ImageComposer(JobSettings &settings, StatusLine &status)
    : settings_(settings),
      status_(status),
      picM_(CanvasDesignWidth, CanvasDesignHeight)
{}

void ImageComposer::AppendError(const QString &path, const QString &what, int code, bool withCodeLabel)
{
    // The line is the path, then the step, then the code in brackets, with or without the code
    // label.
    AppendErrorLine(settings_, path + what + (withCodeLabel ? QStringLiteral(":(错误代码:") : QStringLiteral(":(")) +
                                   QString::number(code) + QStringLiteral(")。"));
}

bool ImageComposer::ComposeImage(const CompositionRequest &request, const SourceReader &readSource)
{
    // Cleared first so that Result() is null after any failure below.
    result_ = QImage();
    status_.ShowStatus(QStringLiteral("正在处理") + request.sourcePath);
    // With no reader given, the file is read here at the request's target size.
    SourcePicture source =
        readSource ? readSource() : ReadSourcePicture(request.sourcePath, request.width, request.height);
    if (!Compose(request, source))
        return false;
    // The canvas is copied only after a successful composition.
    result_ = picM_.Bitmap();
    return true;
}

bool ImageComposer::Compose(const CompositionRequest &request, SourcePicture &source)
{
    const QString &path = request.sourcePath;
    // The picture is read before the canvas changes, so that an unreadable one leaves no half-made result.
    switch (source.failure) {
    case SourcePicture::Failure::Read:
        AppendError(path, QStringLiteral("在读取时发生错误"), StatusCode(source.status));
        return false;
    case SourcePicture::Failure::Size:
        AppendError(path, QStringLiteral("在缩放时发生错误"), StatusCode(source.status));
        return false;
    case SourcePicture::Failure::None:
        break;
    }
    // The size the reader already checked and decoded at, so the canvas matches the picture.
    const int width = source.width;
    const int height = source.height;
    const GraphicsStatus resized = picM_.Resize(width, height);
    if (resized != GraphicsStatus::Ok) {
        AppendError(path, QStringLiteral("在缩放时发生错误"), StatusCode(resized));
        return false;
    }

    const QRectF whole(0, 0, width, height);
    // A failed draw is logged but does not stop the overlays.
    const GraphicsStatus drawn = picM_.DrawImage(source.picture.Pixels(), whole);
    if (drawn != GraphicsStatus::Ok)
        AppendError(path, QStringLiteral("在显示时发生错误"), StatusCode(drawn), false);

    if (!request.borderPath.isEmpty()) {
        // Overlays come from the cache, so a border used on every entry is read once; its stored
        // failure is logged instead of drawing.
        const PictureCache::Entry &border = overlays_.Read(request.borderPath);
        const GraphicsStatus status =
            border.status == GraphicsStatus::Ok ? picM_.DrawImage(border.pixels, whole) : border.status;
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加边框时发生错误"), StatusCode(status));
    }

    if (!request.watermarkImagePath.isEmpty()) {
        const PictureCache::Entry &watermark = overlays_.Read(request.watermarkImagePath);
        // The watermark keeps its own pixel size; only its corner is taken from the anchor.
        const QRectF place(WatermarkAnchor(request.picturePosition, width, height), QSizeF(watermark.pixels.size()));
        const GraphicsStatus status =
            watermark.status == GraphicsStatus::Ok ? picM_.DrawImage(watermark.pixels, place) : watermark.status;
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加图片水印时发生错误"), StatusCode(status));
    }

    if (!request.watermarkText.isEmpty()) {
        // A text position of -1 is not one of 1 to 4, so such text goes to the bottom right.
        picM_.DrawText(WatermarkAnchor(request.textPosition, width, height), request.watermarkText,
                       request.watermarkFontSize, ColorOf(request.watermarkColor));
    }
    // True even when an overlay failed: those failures are only in the error log.
    return true;
}
