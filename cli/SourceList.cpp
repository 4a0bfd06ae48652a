// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SourceList.h"

#include "cli/CommandLine.h"
#include "engine/FolderPictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {
SourceEntry EntryOf(const QByteArray &bytes)
{
    return {QFile::decodeName(bytes), bytes};
}

SourceList FromManifest(const CommandLine &command)
{
    SourceList list;
    QFile file;
    QString base = QDir::currentPath();
    bool opened = false;
    if (command.filesFrom == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        // A pipe (-T <(command)), /dev/stdin or /dev/fd/N reads as standard input
        // does: its lines are taken from here, not from /dev.
        const QFileInfo manifest(command.filesFrom);
        file.setFileName(command.filesFrom);
        opened = !manifest.isDir() && file.open(QIODevice::ReadOnly);
        const QString folder = manifest.absolutePath();
        const bool descriptor = folder == QLatin1String("/dev") || folder.startsWith(QLatin1String("/dev/")) ||
                                folder.startsWith(QLatin1String("/proc/"));
        if (manifest.isFile() && !descriptor)
            base = folder;
    }
    if (!opened) {
        list.error = QStringLiteral("--files-from: cannot read '%1'").arg(command.filesFrom);
        return list;
    }
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        list.error = QStringLiteral("--files-from: cannot read '%1': %2").arg(command.filesFrom, file.errorString());
        return list;
    }
    list.manifestSha256 = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    const char separator = command.nullSeparated ? '\0' : '\n';
    // The end of the last line is the end of the list, not another empty line.
    if (text.endsWith(separator))
        text.chop(1);
    if (text.isEmpty())
        return list;
    const QList<QByteArray> lines = text.split(separator);
    for (QByteArray line : lines) {
        if (!command.nullSeparated && line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith('/'))
            line = QFile::encodeName(base) + '/' + line;
        list.entries.append(EntryOf(line));
    }
    return list;
}
}

SourceList CollectSources(const CommandLine &command, const QList<QByteArray> &rawArguments, const QString &outputDir)
{
    if (!command.filesFrom.isEmpty())
        return FromManifest(command);

    SourceList list;
    QSet<QString> added;
    const auto add = [&list, &added](const SourceEntry &entry) {
        if (!added.contains(entry.path)) {
            added.insert(entry.path);
            list.entries.append(entry);
        }
    };
    for (int i = 0; i < command.sources.size(); ++i) {
        const QString &source = command.sources[i];
        const QByteArray bytes = i < rawArguments.size() ? rawArguments[i] : QFile::encodeName(source);
        if (!QFileInfo(source).isDir()) {
            add({source, bytes});
            continue;
        }
        // "photos/", as a shell completes it, names the same entries as "photos".
        QString folder = source;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QStringList pictures =
            command.recursive ? FolderPicturesRecursive(folder, outputDir) : FolderPictures(folder);
        for (const QString &picture : pictures)
            add({picture, QFile::encodeName(picture)});
    }
    return list;
}
