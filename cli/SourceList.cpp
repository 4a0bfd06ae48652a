// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SourceList.h"

#include "cli/CommandLine.h"
#include "engine/FolderPictures.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <cstdio>

namespace {
// Reads the whole manifest from standard input or a file, hashes its bytes, and makes each line an
// entry, with relative lines prefixed by the base folder.
SourceList FromManifest(const CommandLine &command)
{
    SourceList list;
    QFile file;
    // Relative lines resolve against the current folder unless the manifest is a regular file
    // outside /dev and /proc.
    QString base = CurrentFolder();
    bool opened = false;
    if (command.filesFrom == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        // A pipe (-T <(command)), /dev/stdin or /dev/fd/N reads as standard input
        // does: its lines are taken from here, not from /dev.
        const PathStatus manifest = StatusOf(command.filesFrom);
        const int descriptor = manifest.folder ? -1 : OpenForReading(command.filesFrom);
        opened = descriptor >= 0 && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        const QString absolute = command.filesFrom.startsWith(QLatin1Char('/'))
                                     ? command.filesFrom
                                     : base + QLatin1Char('/') + command.filesFrom;
        // For 'lists/a.txt' read from /home/u the folder is /home/u/lists; for /dev/fd/63 it is
        // /dev/fd, a device, so base stays the current folder.
        const QString folder = absolute.left(absolute.lastIndexOf(QLatin1Char('/')));
        const bool device = folder == QLatin1String("/dev") || folder.startsWith(QLatin1String("/dev/")) ||
                            folder.startsWith(QLatin1String("/proc/"));
        if (manifest.file && !device)
            base = folder;
    }
    const QString shownName = ReportedPath(command.filesFrom);
    if (!opened) {
        list.error = QStringLiteral("--files-from: cannot read '%1'").arg(shownName);
        return list;
    }
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        list.error = QStringLiteral("--files-from: cannot read '%1': %2").arg(shownName, file.errorString());
        return list;
    }
    // The hash covers the bytes exactly as read, before the final separator is dropped.
    list.manifestSha256 = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    const char separator = command.nullSeparated ? '\0' : '\n';
    // The end of the last line is the end of the list, not another empty line.
    if (text.endsWith(separator))
        text.chop(1);
    // An empty manifest, or one that is a lone separator, gives no entries and no error.
    if (text.isEmpty())
        return list;
    const QList<QByteArray> lines = text.split(separator);
    for (QByteArray line : lines) {
        // A CRLF manifest loses its carriage returns; with NUL separators a trailing '\r' stays
        // part of the name.
        if (!command.nullSeparated && line.endsWith('\r'))
            line.chop(1);
        // Joining in bytes keeps names that are not UTF-8 intact; an empty line stays empty rather
        // than becoming the base folder.
        if (!line.isEmpty() && !line.startsWith('/'))
            line = PathBytes(base) + '/' + line;
        list.entries.append(PathFromBytes(line));
    }
    return list;
}
}

// A manifest replaces the sources named on the command line, which are then not read.
SourceList CollectSources(const CommandLine &command, const QString &outputDir)
{
    if (!command.filesFrom.isEmpty())
        return FromManifest(command);

    SourceList list;
    // Duplicates are caught by exact path text, so 'a/x.jpg' and './a/x.jpg' are both kept.
    QSet<QString> added;
    const auto add = [&list, &added](const QString &path) {
        if (!added.contains(path)) {
            added.insert(path);
            list.entries.append(path);
        }
    };
    for (const QString &source : command.sources) {
        // Anything that is not a folder, a missing path included, is added as it stands.
        if (!StatusOf(source).folder) {
            add(source);
            continue;
        }
        // "photos/", as a shell completes it, names the same entries as "photos".
        QString folder = source;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QStringList pictures =
            command.recursive ? FolderPicturesRecursive(folder, outputDir) : FolderPictures(folder);
        for (const QString &picture : pictures)
            add(picture);
    }
    return list;
}
