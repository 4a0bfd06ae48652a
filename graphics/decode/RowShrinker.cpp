// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/RowShrinker.h"

#include <algorithm>

RowShrinker::RowShrinker(const QSize &source, const QSize &target) : source_(source), target_(target) {}

// Must come before AddRow: it makes the output bitmap and sizes the spans, row sums and band from
// target_.
bool RowShrinker::Start()
{
    result_ = QImage(target_, QImage::Format_ARGB32_Premultiplied);
    if (result_.isNull())
        return false;

    // Output pixel i covers source columns [i * W / w, (i + 1) * W / w), counted in 1/w of a pixel.
    const qint64 W = source_.width();
    const qint64 w = target_.width();
    spans_.resize(std::size_t(w));
    // The weights are in source pixels, the columns between first and last counting whole. With W
    // = 5 and w = 2, column 0 takes pixel 0 at 1, pixel 1 whole and pixel 2 at 0.5, and column 1
    // takes pixel 2 at 0.5, pixel 3 whole and pixel 4 at 1, so each covers 2.5 pixels.
    for (qint64 i = 0; i < w; ++i) {
        const qint64 begin = i * W;
        const qint64 end = (i + 1) * W;
        Span &span = spans_[std::size_t(i)];
        span.first = int(begin / w);
        span.last = int((end - 1) / w);
        if (span.first == span.last) {
            span.firstWeight = float(end - begin) / float(w);
            span.lastWeight = 0;
        } else {
            span.firstWeight = float((span.first + 1) * w - begin) / float(w);
            span.lastWeight = float(end - span.last * w) / float(w);
        }
    }
    rowSums_.assign(std::size_t(w) * 4, 0.0f);
    band_.assign(std::size_t(w) * 4, 0.0);
    return true;
}

void RowShrinker::AddRow(const quint32 *pixels)
{
    // Rows past the source height add nothing.
    if (sourceRow_ >= source_.height())
        return;

    // Splits a host-order 0xAARRGGBB word into its bytes, blue first and alpha last.
    const auto channels = [](quint32 p, float *c) {
        c[0] = float(p & 0xFF);
        c[1] = float((p >> 8) & 0xFF);
        c[2] = float((p >> 16) & 0xFF);
        c[3] = float(p >> 24);
    };
    float c[4];
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const Span &span = spans_[i];
        float sum[4];
        channels(pixels[span.first], c);
        for (int k = 0; k < 4; ++k)
            sum[k] = c[k] * span.firstWeight;
        if (span.last != span.first) {
            // Whole pixels add up exactly in integers: at most 32767 of 255.
            quint32 whole[4] = {0, 0, 0, 0};
            for (int x = span.first + 1; x < span.last; ++x) {
                const quint32 p = pixels[x];
                whole[0] += p & 0xFF;
                whole[1] += (p >> 8) & 0xFF;
                whole[2] += (p >> 16) & 0xFF;
                whole[3] += p >> 24;
            }
            for (int k = 0; k < 4; ++k)
                sum[k] += float(whole[k]);
            channels(pixels[span.last], c);
            for (int k = 0; k < 4; ++k)
                sum[k] += c[k] * span.lastWeight;
        }
        std::copy(sum, sum + 4, rowSums_.begin() + std::ptrdiff_t(i) * 4);
    }

    // Source row y covers [y * h, (y + 1) * h) and output row j covers [j * H, (j + 1) * H),
    // in 1/h of a pixel; a row falls into at most two output rows.
    const qint64 H = source_.height();
    const qint64 h = target_.height();
    const qint64 top = qint64(sourceRow_) * h;
    const qint64 bottom = top + h;
    const qint64 split = qint64(outputRow_ + 1) * H;
    const auto add = [&](qint64 part) {
        const double weight = double(part) / double(h);
        for (std::size_t k = 0; k < band_.size(); ++k)
            band_[k] += rowSums_[k] * weight;
    };
    // With H = 5 and h = 2, source rows 0 and 1 go wholly into output row 0. Row 2 gives half to
    // row 0, which is then emitted, and half to row 1. Row 4 ends row 1 exactly, so each output
    // row gathers 2.5 rows.
    if (bottom <= split) {
        add(h);
        if (bottom == split)
            EmitRow();
    } else {
        add(split - top);
        EmitRow();
        add(bottom - split);
    }
    ++sourceRow_;
}

void RowShrinker::EmitRow()
{
    if (outputRow_ >= target_.height())
        return;
    // Dividing by the source area an output pixel covers, W * H / (w * h) pixels, turns the
    // weighted sums into means.
    const double scale =
        double(target_.width()) * double(target_.height()) / (double(source_.width()) * double(source_.height()));
    quint32 *out = reinterpret_cast<quint32 *>(result_.scanLine(outputRow_));
    for (int i = 0; i < target_.width(); ++i) {
        const double *s = &band_[std::size_t(i) * 4];
        // Sums are never negative: adding a half rounds.
        const auto level = [&](int k) { return std::min(int(s[k] * scale + 0.5), 255); };
        const int a = level(3);
        // Rounding can lift a colour above its alpha; clamping it to alpha keeps the pixel valid
        // premultiplied data.
        const int r = std::min(level(2), a);
        const int g = std::min(level(1), a);
        const int b = std::min(level(0), a);
        out[i] = (quint32(a) << 24) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
    }
    // The band is cleared here because AddRow may add the rest of a split source row to it right
    // after this returns.
    std::fill(band_.begin(), band_.end(), 0.0);
    ++outputRow_;
}
