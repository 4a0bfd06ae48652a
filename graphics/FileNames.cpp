// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/FileNames.h"

#include <QByteArrayView>

namespace {
constexpr char16_t FirstForeign = 0xDC80;
constexpr char16_t LastForeign = 0xDCFF;

bool IsForeign(QChar character)
{
    return character.unicode() >= FirstForeign && character.unicode() <= LastForeign;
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
        return QString::fromUtf8(bytes);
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
        path += QString::fromUtf8(bytes.constData() + start, at - start);
        path += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
        start = ++at;
    }
    path += QString::fromUtf8(bytes.constData() + start, at - start);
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
        if (!IsForeign(path[at]))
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
    for (const QChar character : path) {
        if (IsForeign(character))
            return true;
    }
    return false;
}

QString ShownPath(const QString &path)
{
    if (!HasForeignBytes(path))
        return path;
    QString shown = path;
    for (QChar &character : shown) {
        if (IsForeign(character))
            character = QChar::ReplacementCharacter;
    }
    return shown;
}

QString ReportedPath(const QString &path)
{
    if (!HasForeignBytes(path))
        return path;
    QString reported;
    for (const QChar character : path) {
        if (IsForeign(character))
            reported += QStringLiteral("\\x%1").arg(character.unicode() - 0xDC00, 2, 16, QLatin1Char('0'));
        else if (character == QLatin1Char('\\'))
            reported += QLatin1String("\\\\");
        else
            reported += character;
    }
    return reported;
}
