// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The metadata of a picture as bytes, the way in and the way out: what a decoder
// found in the markers and chunks it read anyway, and the JPEG segments made from
// it. Plain data, so that every layer may hand it on; only the metadata copy
// (graphics/metadata) looks inside.

// A block larger than this is not kept: no real picture's metadata comes near it,
// and a few bytes of a file can claim any size.
constexpr int MaxMetadataBlockBytes = 1024 * 1024;

struct SourceMetadata
{
    QByteArray exif; // the TIFF structure, from "II" or "MM" on (JPEG APP1 "Exif", PNG eXIf)
    QByteArray xmp;  // the XMP packet (JPEG APP1 "http://ns.adobe.com/xap/1.0/", PNG iTXt "XML:com.adobe.xmp")
    // Photoshop's image resources (JPEG APP13 "Photoshop 3.0", its segments joined),
    // where the IPTC record lives.
    QByteArray photoshop;
    // Blocks found but not kept (over MaxMetadataBlockBytes), said in words.
    QStringList dropped;

    bool IsEmpty() const { return exif.isEmpty() && xmp.isEmpty() && photoshop.isEmpty() && dropped.isEmpty(); }
};

// One marker segment of a JPEG file to write: its marker (0xE1 for APP1) and the
// bytes after its length, at most MaxJpegSegmentBytes of them.
struct JpegSegment
{
    int marker = 0;
    QByteArray payload;
};

// The bytes a segment may carry: 65,535 with its two length bytes.
constexpr int MaxJpegSegmentBytes = 65533;

// What the metadata copy made for one output.
struct OutputMetadata
{
    QList<JpegSegment> segments;
    QStringList kept;     // the kinds written: "exif", "xmp", "iptc"
    QStringList warnings; // what was dropped or could not be read, and why
};
