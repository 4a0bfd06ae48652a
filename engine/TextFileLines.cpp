// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TextFileLines.h"

#include "graphics/PathQueries.h"

#include <QFile>
#include <QStringDecoder>

namespace {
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
}

std::optional<QStringList> ReadTextFileLines(const QString &path)
{
    // Only regular files: a folder, a pipe or a device under that name must not hang or fail the caller.
    if (!StatusOf(path).file)
        return std::nullopt;
    QFile file;
    const int descriptor = OpenForReading(path);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    const QString text = DecodeText(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    // The end of the last line is the end of the file, not another empty line.
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}
