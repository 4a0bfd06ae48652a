// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/PictureDecoder.h"

#include "graphics/decode/BmpDecoder.h"
#include "graphics/decode/GifDecoder.h"
#include "graphics/decode/JpegDecoder.h"
#include "graphics/decode/PngDecoder.h"

#include <cstring>

// Picks a decoder by the file's first bytes: up to eight are read, the file is rewound so the
// decoder starts at byte zero, then the JPEG, PNG, GIF and BMP signatures are tested in that
// order, each only when enough bytes were read. A shorter file, or one that can't be rewound, gets
// none and is closed with its pointer.
std::unique_ptr<PictureDecoder> DecoderFor(FilePointer file)
{
    unsigned char magic[8] = {};
    const std::size_t read = std::fread(magic, 1, sizeof magic, file.get());
    if (std::fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    if (read >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return std::make_unique<JpegDecoder>(std::move(file));
    if (read >= 8 && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0)
        return std::make_unique<PngDecoder>(std::move(file));
    if (read >= 6 && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0))
        return std::make_unique<GifDecoder>(std::move(file));
    if (read >= 2 && magic[0] == 'B' && magic[1] == 'M')
        return std::make_unique<BmpDecoder>(std::move(file));
    return nullptr;
}
