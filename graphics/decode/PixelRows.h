// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/ColorManagement.h"
#include "graphics/decode/RowFormat.h"
#include "graphics/decode/RowShrinker.h"
#include "graphics/GraphicsStatus.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

// Where a decoder puts the rows it decodes. Rows are turned into sRGB and
// premultiplied as they arrive; when the wanted size is smaller they are
// shrunk at once, so only the output is ever held whole.
class PixelRows
{
public:
    // wanted: the size the picture is wanted at, in the order its rows are stored.
    explicit PixelRows(const QSize &wanted);
    ~PixelRows();

    const QSize &Wanted() const { return wanted_; }

    // Called once before the rows: their number and width, layout and colour
    // space, and whether the first row is the bottom one. Refuses sizes the
    // graphics layer does not hold (status 5) and fails when memory does.
    GraphicsStatus Begin(const QSize &size, RowFormat format, const ColorProfile &profile, bool bottomUp = false);
    // The next row, in the layout given to Begin.
    void AddRow(const void *row);
    // Called after the last row: the picture at the wanted size, or at the
    // decoded size when that is smaller than wanted in some direction.
    GraphicsStatus Finish(QImage &image);

private:
    void Store(const quint32 *row);

    QSize wanted_;
    QSize size_;
    bool bottomUp_ = false;
    bool translucent_ = false;
    int rows_ = 0;
    std::unique_ptr<ColorConverter> converter_;
    std::unique_ptr<RowShrinker> shrinker_;
    std::vector<quint32> row_;
    QImage whole_;
};
