// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/JpegDecoder.h"
#include "graphics/decode/PngDecoder.h"
#include "graphics/metadata/MetadataCopy.h"

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The metadata a JPEG or PNG file hands the copy, read by its decoder as the program reads it.
template <class Decoder>
SourceMetadata ReadByDecoder(const std::uint8_t *data, std::size_t size)
{
    FilePointer file(fmemopen(const_cast<std::uint8_t *>(data), size, "rb"));
    if (!file)
        return {};
    Decoder decoder(std::move(file));
    PictureHeader header;
    decoder.ReadHeader(header);
    return header.metadata;
}

// Any other input is three raw blocks: two 16-bit lengths, then the EXIF, the XMP and
// the Photoshop resources, each cut to what is there.
SourceMetadata SplitBlocks(const std::uint8_t *data, std::size_t size)
{
    SourceMetadata source;
    if (size < 4)
        return source;
    std::size_t exif = std::size_t(data[0]) << 8 | data[1];
    std::size_t xmp = std::size_t(data[2]) << 8 | data[3];
    const char *rest = reinterpret_cast<const char *>(data + 4);
    std::size_t left = size - 4;
    exif = std::min(exif, left);
    source.exif = QByteArray(rest, int(exif));
    rest += exif;
    left -= exif;
    xmp = std::min(xmp, left);
    source.xmp = QByteArray(rest, int(xmp));
    source.photoshop = QByteArray(rest + xmp, int(left - xmp));
    return source;
}

[[noreturn]] void Fault(const char *what)
{
    std::fprintf(stderr, "metadata copy: %s\n", what);
    std::abort();
}

// What the copy promises of its segments, whatever the source: each fits in a JPEG
// segment, and with --strip-gps no place is left in what Exiv2 reads back.
void Check(const OutputMetadata &copied, const MetadataChoice &choice)
{
    for (const JpegSegment &segment : copied.segments) {
        if (segment.payload.size() > MaxJpegSegmentBytes)
            Fault("a segment larger than a JPEG segment holds");
        if (!choice.stripPlaces || segment.marker != 0xE1 || !segment.payload.startsWith("Exif"))
            continue;
        Exiv2::ExifData exif;
        try {
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(segment.payload.constData()) + 6,
                                      uint32_t(segment.payload.size() - 6));
        } catch (const std::exception &) {
            Fault("EXIF written that does not read");
        }
        for (const Exiv2::Exifdatum &datum : exif) {
            if (datum.groupName() == "GPSInfo")
                Fault("a GPS tag left with --strip-gps");
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SourceMetadata source;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        source = ReadByDecoder<JpegDecoder>(data, size);
    else if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        source = ReadByDecoder<PngDecoder>(data, size);
    else
        source = SplitBlocks(data, size);
    for (const KeptMetadata keep : {KeptMetadata::Copyright, KeptMetadata::All}) {
        for (const bool strip : {false, true}) {
            const MetadataChoice choice{keep, strip};
            Check(CopyMetadata(source, choice, QSize(37, 23)), choice);
        }
    }
    return 0;
}
