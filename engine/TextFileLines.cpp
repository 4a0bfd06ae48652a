// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TextFileLines.h"

#include "graphics/PathQueries.h"

#include <QFile>
#include <QStringList>
#include <QStringDecoder>

namespace {
const QByteArray Utf8Mark("\xEF\xBB\xBF");

QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;

    QStringDecoder gbk("GBK");
    if (gbk.isValid())
        return gbk(bytes);
    return text;
}

// Splits at LF and takes a CR before it off; the end of the last line is the end of
// the file, not another empty line.
template <typename Text, typename Character>
QList<Text> SplitLines(const Text &text, Character lineFeed, Character carriageReturn)
{
    QList<Text> lines = text.split(lineFeed);
    if (text.isEmpty() || text.endsWith(lineFeed))
        lines.removeLast();
    for (Text &line : lines) {
        if (line.endsWith(carriageReturn))
            line.chop(1);
    }
    return lines;
}
}

std::optional<QList<TextFileLine>> ReadTextFileLines(const QString &path)
{
    // Only regular files: a folder, a pipe or a device under that name must not hang or fail the caller.
    if (!StatusOf(path).file)
        return std::nullopt;
    QFile file;
    const int descriptor = OpenForReading(path);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    const QStringList texts = SplitLines(DecodeText(bytes), QLatin1Char('\n'), QLatin1Char('\r'));
    // The decoder drops the mark; it belongs to no line.
    if (bytes.startsWith(Utf8Mark) && bytes.isValidUtf8())
        bytes.remove(0, Utf8Mark.size());
    // LF and CR are never part of a longer UTF-8 or GBK sequence, so both splits give the
    // same lines; a file broken in some other way keeps its texts, and its bytes are those
    // of the texts.
    const QList<QByteArray> lineBytes = SplitLines(bytes, '\n', '\r');
    const bool paired = lineBytes.size() == texts.size();
    QList<TextFileLine> lines;
    lines.reserve(texts.size());
    for (qsizetype index = 0; index < texts.size(); ++index)
        lines.append({texts[index], paired ? lineBytes[index] : texts[index].toUtf8()});
    return lines;
}
