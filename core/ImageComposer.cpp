#include "core/ImageComposer.h"

#include "platform/Canvas.h"
#include "core/ComposeRules.h"
#include "core/JobSettings.h"
#include "core/PictureCache.h"
#include "core/ProgramTexts.h"
#include "core/SourcePicture.h"
#include "platform/StatusLine.h"

#include <QColor>
#include <QRectF>

namespace {
QColor ColorOf(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
}

ImageComposer::ImageComposer(JobSettings &settings, StatusLine &status) : settings_(settings), status_(status) {}

void ImageComposer::AppendError(const QString &path, const QString &what, int code, bool withCodeLabel)
{
    settings_.ErrorFlag = true;
    settings_.ErrorLog += path + what + (withCodeLabel ? QStringLiteral(":(错误代码:") : QStringLiteral(":(")) +
                          QString::number(code) + QStringLiteral(")。\r\n");
}

bool ImageComposer::ComposeImage(Canvas &canvas, const QString &path, qint32 &width, qint32 &height,
                                 qint16 textPosition, qint16 picturePosition)
{
    status_.ShowStatus(QStringLiteral("正在处理") + path);
    SourcePicture source = ReadSourcePicture(path, width, height);
    return Compose(canvas, path, source, width, height, textPosition, picturePosition);
}

bool ImageComposer::ComposeReadPicture(Canvas &canvas, const QString &path, SourcePicture source, qint32 &width,
                                       qint32 &height, qint16 textPosition, qint16 picturePosition)
{
    status_.ShowStatus(QStringLiteral("正在处理") + path);
    return Compose(canvas, path, source, width, height, textPosition, picturePosition);
}

bool ImageComposer::Compose(Canvas &canvas, const QString &path, SourcePicture &source, qint32 &width, qint32 &height,
                            qint16 textPosition, qint16 picturePosition)
{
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
    width = source.width;
    height = source.height;
    const GraphicsStatus resized = canvas.Resize(width, height);
    if (resized != GraphicsStatus::Ok) {
        AppendError(path, QStringLiteral("在缩放时发生错误"), StatusCode(resized));
        return false;
    }

    const QRectF whole(0, 0, width, height);
    const GraphicsStatus drawn = canvas.DrawImage(source.picture.Pixels(), whole);
    if (drawn != GraphicsStatus::Ok)
        AppendError(path, QStringLiteral("在显示时发生错误"), StatusCode(drawn), false);

    if (!settings_.BorderName.isEmpty() && settings_.BorderName != NoBorderEntry) {
        const PictureCache::Entry &border = overlays_.Read(settings_.BorderName);
        const GraphicsStatus status =
            border.status == GraphicsStatus::Ok ? canvas.DrawImage(border.pixels, whole) : border.status;
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加边框时发生错误"), StatusCode(status));
    }

    if (!settings_.WatermarkImagePath.isEmpty()) {
        const PictureCache::Entry &watermark = overlays_.Read(settings_.WatermarkImagePath);
        const QRectF place(WatermarkAnchor(picturePosition, width, height), QSizeF(watermark.pixels.size()));
        const GraphicsStatus status =
            watermark.status == GraphicsStatus::Ok ? canvas.DrawImage(watermark.pixels, place) : watermark.status;
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加图片水印时发生错误"), StatusCode(status));
    }

    if (!settings_.WatermarkText.isEmpty()) {
        canvas.DrawText(WatermarkAnchor(textPosition, width, height), settings_.WatermarkText,
                        settings_.WatermarkFontSize, ColorOf(settings_.WatermarkColor));
    }
    return true;
}
