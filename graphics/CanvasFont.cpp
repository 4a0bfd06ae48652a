// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/CanvasFont.h"

#include "graphics/InterfaceFont.h"

#include <QFontInfo>

#include <fontconfig/fontconfig.h>

QFont CanvasFont()
{
    QFont font = InterfaceFont();
    // Vertical hinting is used, and subpixel antialiasing is off so edges are gray-level only.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

FontFile CanvasFontFile()
{
    FontFile file;
    // QFontInfo reports the family actually resolved on this machine, not the one that was asked
    // for.
    file.family = QFontInfo(CanvasFont()).family();
    // Set as a value, not parsed as a font name, where "-" and ":" would start a size or a property.
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(file.family.toUtf8().constData()));
    // The configuration's substitutions and then the defaults are applied to the pattern before
    // matching, as fontconfig needs for FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcChar8 *path = nullptr;
    // The path stays empty when there is no match or the match names no file.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file.path = QString::fromUtf8(reinterpret_cast<const char *>(path));
    // The match is a new pattern owned here, and both it and the query pattern are destroyed on
    // every path past creation.
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}
