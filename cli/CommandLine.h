// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/CompositionRequest.h"
#include "graphics/metadata/MetadataCopy.h"

#include <QString>
#include <QStringList>

// What the command line asked for, as parsed; nothing on disk is looked at yet.
struct CommandLine
{
    enum class Names { Numbered, Source };

    bool help = false;
    bool version = false;

    QStringList sources; // file and folder arguments
    bool recursive = false;
    QString filesFrom; // a manifest's path, "-" for standard input, empty for none
    bool nullSeparated = false;
    bool list = false;
    // This run's share of the manifest: shard shardIndex of shardCount.
    int shardIndex = 0;
    int shardCount = 1;

    // Merging the reports of a run's shards instead of running.
    bool mergeReports = false;
    QStringList reports;

    // Size, positions and the text watermark; the border and the picture
    // watermark are set once their files are found.
    CompositionRequest request;
    QString border;  // a border-list name or a PNG's path, as given
    QString picture; // the picture watermark's path, as given

    QString outputDir; // empty: the window's default output folder
    bool makeOutputDir = false;
    QString prefix;
    int startNumber = 0;
    int digits = 4;
    Names names = Names::Numbered;
    int quality = 80;
    bool skipExisting = false;
    MetadataChoice metadata; // --keep-metadata and --strip-gps
    bool keepDates = false;

    int threads = 0;     // 0: the CPUs this process may use
    qint64 memoryMB = 0; // 0: the engine's own budgets
    QString report;      // a file, "-" for standard output, empty for none
    bool quiet = false;
};

// The outcome of parsing: the command line, or the one line that names what is wrong.
struct ParsedCommandLine
{
    CommandLine command;
    QString error; // empty when the arguments are good
};

// Parses the arguments (the program's name first) the GNU way: long options
// with --name=value or --name value, the short forms, "--" ending the options.
ParsedCommandLine ParseCommandLine(const QStringList &arguments);

// The text --help prints.
QString CommandLineHelp();
