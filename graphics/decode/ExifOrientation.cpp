// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/ExifOrientation.h"

#include <QTransform>

int ExifOrientation(const unsigned char *tiff, std::size_t size)
{
    // A TIFF header (byte order, 42, offset of IFD0), then IFD0's entries of 12 bytes each.
    if (!tiff || size < 8)
        return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const auto u16 = [&](std::size_t at) {
        return little ? unsigned(tiff[at] | (tiff[at + 1] << 8)) : unsigned((tiff[at] << 8) | tiff[at + 1]);
    };
    const auto u32 = [&](std::size_t at) {
        return little ? (quint32(u16(at + 2)) << 16) | u16(at) : (quint32(u16(at)) << 16) | u16(at + 2);
    };
    if (u16(2) != 42)
        return 1;
    const quint32 ifd = u32(4);
    if (ifd > size - 2)
        return 1;
    const unsigned entries = u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        if (entry + 12 > size)
            break;
        // Tag 0x0112, a SHORT, count 1: the value sits in the first two bytes of the value field.
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
            const unsigned value = u16(entry + 8);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

bool SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSize UprightSize(const QSize &stored, int orientation)
{
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

QImage TurnUpright(QImage stored, int orientation)
{
    const auto turned = [&](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:
        return std::move(stored).mirrored(true, false);
    case 3:
        return std::move(stored).mirrored(true, true);
    case 4:
        return std::move(stored).mirrored(false, true);
    case 5: // transposed: stored column x is upright row x
        return turned(90).mirrored(true, false);
    case 6:
        return turned(90);
    case 7: // transversed
        return turned(90).mirrored(false, true);
    case 8:
        return turned(270);
    default:
        return stored;
    }
}
