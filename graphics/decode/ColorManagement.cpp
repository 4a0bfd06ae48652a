// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/ColorManagement.h"

#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Profiles come from other people's files: a broken one is ignored, not reported on stderr.
void SilenceLcms()
{
    // The static's initialiser runs once per process, however many profiles are opened.
    static const bool silenced = (cmsSetLogErrorHandler(nullptr), true);
    Q_UNUSED(silenced);
}

// Copies of a ColorProfile share the handle, and the last one closes it. A null handle gives an
// empty pointer, which IsSrgb reads as sRGB.
std::shared_ptr<void> Own(cmsHPROFILE profile)
{
    if (!profile)
        return {};
    return std::shared_ptr<void>(profile, [](void *p) { cmsCloseProfile(p); });
}

// sRGB as a PNG states it: gamma 1/2.2 and the sRGB primaries, within the rounding of the chunks.
bool IsSrgbGamma(quint32 gamma)
{
    // gAMA stores gamma times 100000, so 1/2.2 is 45455. The range allows for rounding, and 0 (no
    // chunk) counts as sRGB.
    return gamma == 0 || (gamma >= 45000 && gamma <= 46000);
}

bool IsSrgbChromaticities(const std::vector<quint32> &c)
{
    static const quint32 srgb[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    // Any size but eight means no cHRM chunk, which counts as sRGB. Each value may differ from the
    // table by up to 1000, that is 0.01, and still match.
    if (c.size() != 8)
        return true;
    for (int i = 0; i < 8; ++i) {
        if (std::abs(qint64(c[i]) - qint64(srgb[i])) > 1000)
            return false;
    }
    return true;
}

quint32 Argb(int r, int g, int b, int a)
{
    return (quint32(a) << 24) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

int To8(quint16 v)
{
    // Rounds 16-bit to 8-bit: 65535 gives 255, and 32768 gives (32768*255+32767)/65535 = 128.
    return (v * 255 + 32767) / 65535;
}

cmsUInt32Number LcmsInput(RowFormat format)
{
    switch (format) {
    case RowFormat::Argb32:
        return TYPE_BGRA_8;
    case RowFormat::Rgba8:
        return TYPE_RGBA_8;
    case RowFormat::Rgba16:
        return TYPE_RGBA_16;
    case RowFormat::Cmyk8:
        return TYPE_CMYK_8;
    case RowFormat::InvertedCmyk8:
        return TYPE_CMYK_8_REV;
    }
    return 0;
}

bool HasAlpha(RowFormat format)
{
    return format == RowFormat::Argb32 || format == RowFormat::Rgba8 || format == RowFormat::Rgba16;
}

bool IsCmyk(RowFormat format)
{
    return format == RowFormat::Cmyk8 || format == RowFormat::InvertedCmyk8;
}
}

ColorProfile ColorProfile::FromIcc(const void *data, std::size_t size)
{
    SilenceLcms();
    ColorProfile profile;
    // A size past 32 bits cannot be passed to lcms and is left as sRGB. So is a profile lcms
    // cannot open, which leaves the handle empty.
    if (data && size > 0 && size <= 0xFFFFFFFFu)
        profile.handle_ = Own(cmsOpenProfileFromMem(data, cmsUInt32Number(size)));
    return profile;
}

ColorProfile ColorProfile::FromPngChunks(quint32 gamma, const std::vector<quint32> &chromaticities)
{
    SilenceLcms();
    ColorProfile profile;
    if (IsSrgbGamma(gamma) && IsSrgbChromaticities(chromaticities))
        return profile;

    // A gamma without chromaticities is built on the sRGB primaries.
    const std::vector<quint32> &c = chromaticities.size() == 8
                                        ? chromaticities
                                        : std::vector<quint32>{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    const auto at = [&](int i) { return c[i] / 100000.0; };
    const cmsCIExyY white{at(0), at(1), 1.0};
    const cmsCIExyYTRIPLE primaries{{at(2), at(3), 1.0}, {at(4), at(5), 1.0}, {at(6), at(7), 1.0}};
    cmsToneCurve *curve = nullptr;
    if (gamma > 0) {
        // gAMA holds the encoding exponent, and the curve needs its reciprocal: 45455 gives
        // 100000/45455, about 2.2.
        curve = cmsBuildGamma(nullptr, 100000.0 / gamma);
    } else {
        // Chromaticities without a gamma: the sRGB curve.
        const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    }
    // If no curve can be built, the picture stays sRGB.
    if (!curve)
        return profile;
    cmsToneCurve *curves[3] = {curve, curve, curve};
    profile.handle_ = Own(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

ColorConverter::ColorConverter(RowFormat format, const ColorProfile &profile) : format_(format)
{
    // An sRGB profile makes neither a transform nor a table, so Convert goes straight to
    // ConvertDirectly.
    if (profile.IsSrgb())
        return;
    SilenceLcms();
    cmsHPROFILE source = profile.Handle();
    // The header's colour space as the file has it: any 32-bit value, most of them no
    // signature lcms names, so it is never held as lcms's enumeration.
    const std::uint32_t space = cmsGetColorSpace(source);
    // A profile that does not fit the pixels (an RGB profile on CMYK data, say) is ignored.
    const bool fits = IsCmyk(format) ? space == cmsSigCmykData : (space == cmsSigRgbData || space == cmsSigGrayData);
    if (!fits)
        return;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    if (!srgb)
        return;
    if (space == cmsSigGrayData) {
        // A grey profile is applied through a table. All 65536 16-bit greys pass once through
        // lcms, and each pixel then needs only a lookup.
        cmsHTRANSFORM grey = cmsCreateTransform(source, TYPE_GRAY_16, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
        if (grey) {
            std::vector<quint16> ramp(65536);
            for (int i = 0; i < 65536; ++i)
                ramp[i] = quint16(i);
            grey_.assign(65536, 0xFF000000u);
            cmsDoTransform(grey, ramp.data(), grey_.data(), 65536);
            cmsDeleteTransform(grey);
        }
    } else {
        // Alpha is copied through for layouts that have it; otherwise Convert presets the output
        // to opaque.
        const cmsUInt32Number flags = HasAlpha(format) ? cmsFLAGS_COPY_ALPHA : 0;
        // If lcms refuses the transform, transform_ stays null and Convert falls back to the
        // direct path.
        transform_ = cmsCreateTransform(source, LcmsInput(format), srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, flags);
    }
    // Only the temporary sRGB profile is closed here; the source handle still belongs to the
    // ColorProfile.
    cmsCloseProfile(srgb);
}

ColorConverter::~ColorConverter()
{
    if (transform_)
        cmsDeleteTransform(transform_);
}

void ColorConverter::Convert(const void *row, quint32 *out, int width) const
{
    // The grey table is tried first, then the transform, and only then direct conversion.
    if (!grey_.empty()) {
        ConvertThroughGreyTable(row, out, width);
    } else if (transform_) {
        // Colour channels only, unless the transform copies alpha: the rest stays opaque.
        if (!HasAlpha(format_))
            std::fill(out, out + width, 0xFF000000u);
        cmsDoTransform(transform_, row, out, cmsUInt32Number(width));
    } else {
        ConvertDirectly(row, out, width);
    }
}

void ColorConverter::ConvertDirectly(const void *row, quint32 *out, int width) const
{
    switch (format_) {
    case RowFormat::Argb32:
        std::memcpy(out, row, std::size_t(width) * 4);
        break;
    case RowFormat::Rgba8: {
        const uchar *p = static_cast<const uchar *>(row);
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = Argb(p[0], p[1], p[2], p[3]);
        break;
    }
    case RowFormat::Rgba16: {
        const quint16 *p = static_cast<const quint16 *>(row);
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = Argb(To8(p[0]), To8(p[1]), To8(p[2]), To8(p[3]));
        break;
    }
    case RowFormat::Cmyk8:
    case RowFormat::InvertedCmyk8: {
        // Without a profile, ink is taken as the plain complement of light.
        const bool inverted = format_ == RowFormat::InvertedCmyk8;
        const uchar *p = static_cast<const uchar *>(row);
        for (int x = 0; x < width; ++x, p += 4) {
            const int c = inverted ? p[0] : 255 - p[0];
            const int m = inverted ? p[1] : 255 - p[1];
            const int y = inverted ? p[2] : 255 - p[2];
            const int k = inverted ? p[3] : 255 - p[3];
            // Each ink becomes light, scaled by the black channel's light. Cyan 255 (no ink) with
            // k 128 gives red (255*128+127)/255 = 128.
            out[x] = Argb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255, 255);
        }
        break;
    }
    }
}

void ColorConverter::ConvertThroughGreyTable(const void *row, quint32 *out, int width) const
{
    // Grey pictures come as equal R, G and B; the table gives each grey's sRGB colour.
    switch (format_) {
    case RowFormat::Argb32: {
        const quint32 *p = static_cast<const quint32 *>(row);
        for (int x = 0; x < width; ++x)
            out[x] = (grey_[((p[x] >> 8) & 0xFF) * 257] & 0xFFFFFF) | (p[x] & 0xFF000000u);
        break;
    }
    case RowFormat::Rgba8: {
        const uchar *p = static_cast<const uchar *>(row);
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = (grey_[p[0] * 257] & 0xFFFFFF) | (quint32(p[3]) << 24);
        break;
    }
    case RowFormat::Rgba16: {
        const quint16 *p = static_cast<const quint16 *>(row);
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = (grey_[p[0]] & 0xFFFFFF) | (quint32(To8(p[3])) << 24);
        break;
    }
    case RowFormat::Cmyk8:
    case RowFormat::InvertedCmyk8:
        // A CMYK format never has a grey table, since the constructor pairs grey profiles only
        // with RGB layouts.
        ConvertDirectly(row, out, width);
        break;
    }
}
