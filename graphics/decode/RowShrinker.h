// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// Shrinks a picture by area averaging while its rows arrive, top to bottom:
// each output pixel is the mean of the source area it covers, partly covered
// source pixels counting by the part they cover. Only one row band is held,
// so the memory is that of the output, not of the source.
class RowShrinker
{
public:
    // target is no larger than source in either direction.
    RowShrinker(const QSize &source, const QSize &target);

    // Makes the output bitmap; false when it cannot be allocated.
    bool Start();
    // The next source row, premultiplied ARGB32.
    void AddRow(const quint32 *pixels);
    // The shrunk picture, premultiplied ARGB32, once every source row has come.
    QImage TakeResult() { return std::move(result_); }

private:
    struct Span
    {
        int first;
        int last;
        float firstWeight;
        float lastWeight;
    };

    void EmitRow();

    QSize source_;
    QSize target_;
    std::vector<Span> spans_;
    std::vector<float> rowSums_;
    std::vector<double> band_;
    QImage result_;
    int sourceRow_ = 0;
    int outputRow_ = 0;
};
