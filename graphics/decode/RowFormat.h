// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a decoder lays out the pixels of a row it hands on.
enum class RowFormat {
    Argb32,        // 32-bit words 0xAARRGGBB in host order, straight alpha
    Rgba8,         // bytes R, G, B, A, straight alpha
    Rgba16,        // 16-bit R, G, B, A in host order, straight alpha
    Cmyk8,         // bytes C, M, Y, K; 0 is no ink
    InvertedCmyk8, // bytes C, M, Y, K; 255 is no ink, as Adobe's programs write CMYK JPEGs
};
