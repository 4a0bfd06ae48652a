// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct CommandLine;

// One entry of the run: the path it is opened by, and the bytes it was given
// as, so that a name that is not valid UTF-8 can be reported losslessly.
struct SourceEntry
{
    QString path;
    QByteArray bytes;
};

// The entries of the run, or the line that says why there are none.
struct SourceList
{
    QList<SourceEntry> entries;
    QString error;
    QByteArray manifestSha256; // of the manifest's bytes, hex; empty without one
};

// The entries the command line names. A folder argument adds its pictures as
// "添加文件夹" does (with --recursive its subfolders' too, the output folder
// skipped); duplicates are dropped. A manifest gives one entry a line, kept as
// it stands: relative paths are taken from the manifest's folder, and an empty
// line is an entry that fails. rawArguments are the source arguments' bytes.
SourceList CollectSources(const CommandLine &command, const QList<QByteArray> &rawArguments, const QString &outputDir);
