// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/DecoderVersions.h"

#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <spng.h>

namespace {
// Two levels make LIBJPEG_TURBO_VERSION expand before it is quoted; one level would quote the
// macro's name.
#define IMBRIVO_TEXT(value) #value
#define IMBRIVO_EXPANDED_TEXT(value) IMBRIVO_TEXT(value)

// lcms2 encodes its version as major * 1000 + minor * 10 + patch.
QString LcmsVersion(int encoded)
{
    // Example: 2160 gives 2.16; the patch digit is dropped.
    return QStringLiteral("%1.%2").arg(encoded / 1000).arg((encoded % 1000) / 10);
}
}

QList<QPair<QString, QString>> DecoderLibraryVersions()
{
    return {
        {QStringLiteral("libjpeg-turbo"), QStringLiteral(IMBRIVO_EXPANDED_TEXT(LIBJPEG_TURBO_VERSION))},
        {QStringLiteral("libspng"), QString::fromLatin1(spng_version_string())},
        {QStringLiteral("giflib"), QStringLiteral("%1.%2.%3").arg(GIFLIB_MAJOR).arg(GIFLIB_MINOR).arg(GIFLIB_RELEASE)},
        {QStringLiteral("lcms2"), LcmsVersion(cmsGetEncodedCMMversion())},
    };
}
