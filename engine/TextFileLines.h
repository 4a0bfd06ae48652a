// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A line of a text file: its text, and its own bytes in the file, without the
// line ending (and without a UTF-8 byte order mark on the first line).
struct TextFileLine
{
    QString text;
    QByteArray bytes;
};

// Reads a small text file line by line. The text is taken as UTF-8; a file
// that is not valid UTF-8 is taken as GBK, the code page in which such lists
// were written on Chinese desktops. Only the line ending (CR LF or LF) is
// removed from each line: no trimming, and a blank line gives an empty entry.
// Gives nothing when the path is not a readable regular file.
std::optional<QList<TextFileLine>> ReadTextFileLines(const QString &path);
