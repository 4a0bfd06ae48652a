// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Paths as the file system has them. A name unpacked from an archive made on
// another system may hold bytes that are not UTF-8 (GBK names from Chinese
// Windows). Such a path is kept in a QString with each of those bytes as one
// character U+DC80..U+DCFF, a code point valid UTF-8 never decodes to, so that
// the path goes back to its exact bytes and two names that look alike stay
// two. Valid UTF-8 names are the text Qt makes of them.
//
// Qt's own file classes encode such a character as '?', which names another
// file: a path from PathFromBytes is opened, listed and looked at only through
// PathBytes and the functions of graphics/PathQueries.h.

// The path of these bytes (a name read from the file system, a command line or a list).
QString PathFromBytes(const QByteArray &bytes);

// The bytes of the path, as the file system takes them.
QByteArray PathBytes(const QString &path);

// True when the path holds bytes that are not UTF-8.
bool HasForeignBytes(const QString &path);

// The path for the screen: each byte that is not UTF-8 as U+FFFD.
QString ShownPath(const QString &path);

// The path for a report or a log, from which the bytes can be read again: each
// byte that is not UTF-8 as \xHH, and in such a path a backslash doubled. A
// valid UTF-8 path is left as it is, as the reports always had it, so a name
// whose text holds "\xHH" reads like one with that byte; the command line's JSON
// report adds the escaped bytes of every such name.
QString ReportedPath(const QString &path);
