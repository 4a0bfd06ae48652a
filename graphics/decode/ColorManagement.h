// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/RowFormat.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// The colour space a picture's pixels are in. An empty profile is sRGB, which
// is what pictures without a profile are taken to be.
class ColorProfile
{
public:
    ColorProfile() = default;

    // An embedded ICC profile; a profile that does not parse counts as sRGB.
    static ColorProfile FromIcc(const void *data, std::size_t size);
    // A PNG's gAMA (file gamma times 100000, 0 when absent) and cHRM (white
    // point, red, green and blue x and y times 100000, empty when absent).
    static ColorProfile FromPngChunks(quint32 gamma, const std::vector<quint32> &chromaticities);

    bool IsSrgb() const { return !handle_; }
    void *Handle() const { return handle_.get(); }

private:
    std::shared_ptr<void> handle_;
};

// Turns rows of one layout in one colour space into sRGB ARGB32 rows with
// straight alpha.
class ColorConverter
{
public:
    ColorConverter(RowFormat format, const ColorProfile &profile);
    ~ColorConverter();
    ColorConverter(const ColorConverter &) = delete;
    ColorConverter &operator=(const ColorConverter &) = delete;

    void Convert(const void *row, quint32 *out, int width) const;

private:
    void ConvertDirectly(const void *row, quint32 *out, int width) const;
    void ConvertThroughGreyTable(const void *row, quint32 *out, int width) const;

    RowFormat format_;
    void *transform_ = nullptr;
    // A grey profile maps one value to one colour: a table of all 16-bit greys.
    std::vector<quint32> grey_;
};
