#include "ImageComposer.h"

#include "Canvas.h"
#include "ComposeRules.h"
#include "JobSettings.h"
#include "Picture.h"
#include "PixelLimits.h"
#include "ProgramTexts.h"
#include "StatusLine.h"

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
    settings_.ErrorLog += path + what + (withCodeLabel ? QStringLiteral(":(错误代码:") : QStringLiteral(":("))
                          + QString::number(code) + QStringLiteral(")。\r\n");
}

bool ImageComposer::ComposeImage(Canvas &canvas, const QString &path, qint32 &width, qint32 &height,
                                 qint16 textPosition, qint16 picturePosition)
{
    status_.ShowStatus(QStringLiteral("正在处理") + path);

    Picture source = Picture::Load(path);
    if (source.Status() != GraphicsStatus::Ok) {
        AppendError(path, QStringLiteral("在读取时发生错误"), StatusCode(source.Status()));
        return false;
    }

    const ComposedSize size = ApplySizeRule(width, height, source.Width(), source.Height());
    if (!IsBitmapSizeAllowed(size.width, size.height)) {
        AppendError(path, QStringLiteral("在缩放时发生错误"), StatusCode(GraphicsStatus::InvalidSize));
        return false;
    }
    width = qint32(size.width);
    height = qint32(size.height);

    // Decoded before the canvas changes, so that an unreadable picture leaves no half-made result.
    const GraphicsStatus decoded = source.Decode(QSize(width, height));
    if (decoded != GraphicsStatus::Ok) {
        AppendError(path, QStringLiteral("在读取时发生错误"), StatusCode(decoded));
        return false;
    }
    const GraphicsStatus resized = canvas.Resize(width, height);
    if (resized != GraphicsStatus::Ok) {
        AppendError(path, QStringLiteral("在缩放时发生错误"), StatusCode(resized));
        return false;
    }

    const QRectF whole(0, 0, width, height);
    const GraphicsStatus drawn = canvas.DrawPicture(source, whole);
    if (drawn != GraphicsStatus::Ok)
        AppendError(path, QStringLiteral("在显示时发生错误"), StatusCode(drawn), false);

    if (!settings_.BorderName.isEmpty() && settings_.BorderName != NoBorderEntry) {
        Picture border = Picture::Load(settings_.BorderName);
        const GraphicsStatus status = canvas.DrawPicture(border, whole);
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加边框时发生错误"), StatusCode(status));
    }

    if (!settings_.WatermarkImagePath.isEmpty()) {
        Picture watermark = Picture::Load(settings_.WatermarkImagePath);
        const QRectF place(WatermarkAnchor(picturePosition, width, height),
                           QSizeF(watermark.Width(), watermark.Height()));
        const GraphicsStatus status = canvas.DrawPicture(watermark, place);
        if (status != GraphicsStatus::Ok)
            AppendError(path, QStringLiteral("在添加图片水印时发生错误"), StatusCode(status));
    }

    if (!settings_.WatermarkText.isEmpty()) {
        canvas.DrawText(WatermarkAnchor(textPosition, width, height), settings_.WatermarkText,
                        settings_.WatermarkFontSize, ColorOf(settings_.WatermarkColor));
    }
    return true;
}
