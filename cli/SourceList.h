// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommandLine;

// The entries of the run, or the line that says why there are none.
struct SourceList
{
    QStringList entries; // paths as graphics/FileNames.h holds them
    QString error;
    QByteArray manifestSha256; // of the manifest's bytes, hex; empty without one
};

// The entries the command line names. A folder argument adds its pictures as
// "添加文件夹" does (with --recursive its subfolders' too, the output folder
// skipped); duplicates are dropped. A manifest gives one entry a line, kept as
// it stands: relative paths are taken from the manifest's folder, and an empty
// line is an entry that fails.
SourceList CollectSources(const CommandLine &command, const QString &outputDir);
