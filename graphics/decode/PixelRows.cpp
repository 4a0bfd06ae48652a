// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/PixelRows.h"

#include "graphics/PixelLimits.h"

namespace {
// Scales each colour channel by alpha, rounded to nearest: 0x80FF4020 has a = 128, and 255, 64 and
// 32 become 128, 32 and 16, giving 0x80802010. Opaque pixels are returned as they are; fully clear
// ones become zero.
quint32 Premultiplied(quint32 p)
{
    const quint32 a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    const auto times = [a](quint32 c) { return (c * a + 127) / 255; };
    return (a << 24) | (times((p >> 16) & 0xFF) << 16) | (times((p >> 8) & 0xFF) << 8) | times(p & 0xFF);
}
}

PixelRows::PixelRows(const QSize &wanted) : wanted_(wanted) {}

PixelRows::~PixelRows() = default;

GraphicsStatus PixelRows::Begin(const QSize &size, RowFormat format, const ColorProfile &profile, bool bottomUp)
{
    if (size.width() <= 0 || size.height() <= 0)
        return GraphicsStatus::CorruptPicture;
    size_ = size;
    bottomUp_ = bottomUp;
    // A shrink needs the wanted size inside the picture on both sides and not equal to it: wanted
    // 100x100 against 100x80 holds the picture whole.
    const bool shrinks = wanted_.width() <= size.width() && wanted_.height() <= size.height() && wanted_ != size;
    // A shrinking read holds only its output, so the source may be as large as a side allows.
    if (shrinks ? (size.width() > MaxBitmapSide || size.height() > MaxBitmapSide)
                : !IsBitmapSizeAllowed(size.width(), size.height()))
        return GraphicsStatus::PictureTooLarge;

    converter_ = std::make_unique<ColorConverter>(format, profile);
    row_.assign(std::size_t(size.width()), 0u);
    if (shrinks) {
        shrinker_ = std::make_unique<RowShrinker>(size, wanted_);
        if (!shrinker_->Start())
            return GraphicsStatus::OutOfMemory;
    } else {
        whole_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (whole_.isNull())
            return GraphicsStatus::OutOfMemory;
    }
    return GraphicsStatus::Ok;
}

void PixelRows::AddRow(const void *row)
{
    // Rows beyond the height are dropped, and rows before a successful Begin are ignored.
    if (rows_ >= size_.height() || !converter_)
        return;
    converter_->Convert(row, row_.data(), size_.width());
    // The AND keeps 0xFF in the top byte only if every alpha in the row is 255; one translucent
    // pixel marks the whole picture translucent and premultiplies this row.
    quint32 opaque = 0xFF000000u;
    for (const quint32 p : row_)
        opaque &= p;
    if (opaque != 0xFF000000u) {
        translucent_ = true;
        for (quint32 &p : row_)
            p = Premultiplied(p);
    }
    Store(row_.data());
    ++rows_;
}

void PixelRows::Store(const quint32 *row)
{
    if (shrinker_) {
        shrinker_->AddRow(row);
        return;
    }
    const int y = bottomUp_ ? size_.height() - 1 - rows_ : rows_;
    std::copy(row, row + size_.width(), reinterpret_cast<quint32 *>(whole_.scanLine(y)));
}

GraphicsStatus PixelRows::Finish(QImage &image)
{
    // Every row must have come: a picture cut short is CorruptPicture, as is Finish without a
    // successful Begin.
    if (!converter_ || rows_ != size_.height())
        return GraphicsStatus::CorruptPicture;
    image = shrinker_ ? shrinker_->TakeResult() : std::move(whole_);
    // Area averaging is the same upside down, so bottom-up rows shrink as they come and turn over after.
    if (shrinker_ && bottomUp_)
        image = std::move(image).mirrored(false, true);
    // With every alpha 255, the premultiplied bytes already are RGB32, so the format changes
    // without a copy.
    if (!translucent_)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return GraphicsStatus::Ok;
}
