// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/FileNames.h"

#include <QByteArrayView>

#include <QStringDecoder>

namespace {
constexpr char16_t FirstForeign = 0xDC80;
constexpr char16_t LastForeign = 0xDCFF;

// Whether path[at] stands for a byte: a low surrogate half of U+DC80..U+DCFF on its
// own. After a high half it is the second half of a character above U+FFFF (💀 is
// D83D DC80), which valid UTF-8 gives and which is text.
bool IsForeignAt(const QString &path, qsizetype at)
{
    const char16_t unit = path[at].unicode();
    return unit >= FirstForeign && unit <= LastForeign && !(at > 0 && path[at - 1].isHighSurrogate());
}

// Valid UTF-8 as text, a leading byte-order mark kept: it is part of a name.
QString Utf8Text(const char *bytes, qsizetype size)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes, size));
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte no sequence starts with.
qsizetype SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}
}

QString PathFromBytes(const QByteArray &bytes)
{
    if (bytes.isValidUtf8())
        return Utf8Text(bytes.constData(), bytes.size());
    QString path;
    path.reserve(bytes.size());
    qsizetype start = 0; // of the valid run not yet taken
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = SequenceLength(static_cast<unsigned char>(bytes[at]));
        if (length > 0 && at + length <= bytes.size() && QByteArrayView(bytes.constData() + at, length).isValidUtf8()) {
            at += length;
            continue;
        }
        path += Utf8Text(bytes.constData() + start, at - start);
        path += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
        start = ++at;
    }
    path += Utf8Text(bytes.constData() + start, at - start);
    return path;
}

QByteArray PathBytes(const QString &path)
{
    if (!HasForeignBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (!IsForeignAt(path, at))
            continue;
        bytes += QStringView(path).mid(start, at - start).toUtf8();
        bytes += char(path[at].unicode() - 0xDC00);
        start = at + 1;
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
}

bool HasForeignBytes(const QString &path)
{
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (IsForeignAt(path, at))
            return true;
    }
    return false;
}

QString ShownPath(const QString &path)
{
    if (!HasForeignBytes(path))
        return path;
    QString shown = path;
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (IsForeignAt(path, at))
            shown[at] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString ReportedPath(const QString &path)
{
    if (!HasForeignBytes(path))
        return path;
    QString reported;
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (IsForeignAt(path, at))
            reported += QStringLiteral("\\x%1").arg(path[at].unicode() - 0xDC00, 2, 16, QLatin1Char('0'));
        else if (path[at] == QLatin1Char('\\'))
            reported += QLatin1String("\\\\");
        else
            reported += path[at];
    }
    return reported;
}
