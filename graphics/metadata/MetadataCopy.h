// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/decode/MetadataBlocks.h"

#include <QSize>
#include <QString>

#include <optional>

// Which of a source's metadata an output keeps (imbrivo-batch --keep-metadata).
enum class KeptMetadata {
    None,      // nothing: the output as the window writes it
    Copyright, // the author and rights fields only
    All,       // EXIF, XMP and IPTC, made true of the output
};

struct MetadataChoice
{
    KeptMetadata keep = KeptMetadata::None;
    bool stripPlaces = false; // --strip-gps: no GPS and no place field, whatever is kept
};

// "none", "copyright", "all"; and back (nullopt for any other text).
QString KeptMetadataName(KeptMetadata keep);
std::optional<KeptMetadata> KeptMetadataOf(const QString &name);

// The JPEG segments (APP1 EXIF, APP1 XMP, APP13 IPTC) that carry what choice keeps of
// source into an output of the given size, whose pixels are upright and sRGB:
//
// - All: EXIF, XMP and IPTC as they were, but Orientation 1 (EXIF and tiff:Orientation),
//   the pixel dimensions the output's, no thumbnail, ColorSpace sRGB, and no
//   interoperability index other than R98. Date-time fields stay as they were. No
//   colour profile is ever copied.
// - Copyright: EXIF Artist and Copyright, XMP dc:creator and dc:rights, IPTC By-line
//   and CopyrightNotice (with the IPTC record's character set, so that the text reads
//   as it did).
// - stripPlaces: no EXIF GPS, no XMP exif:GPS*, photoshop:City/State/Country,
//   Iptc4xmpCore:Location/CountryCode, Iptc4xmpExt:LocationShown/LocationCreated, no IPTC
//   City, Sub-location, Province-State, Country and Country code.
//
// Exiv2 parses the bytes; it opens no file. A block it cannot read, or whose segment
// would be larger than one JPEG segment holds, is left out with a warning; the
// others are still kept. Safe to call on several threads.
OutputMetadata CopyMetadata(const SourceMetadata &source, const MetadataChoice &choice, const QSize &output);

// Exiv2's version, for the report.
QString MetadataLibraryVersion();
