// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchCommand.h"

#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/ReportHeader.h"
#include "cli/Shard.h"
#include "cli/StopSignals.h"
#include "engine/BatchJob.h"
#include "engine/ImageComposer.h"
#include "graphics/FileNames.h"
#include "graphics/MemoryBudget.h"
#include "graphics/metadata/MetadataCopy.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The bytes of a name that is not valid UTF-8, readable and lossless: printable
// ASCII as it is, a backslash doubled, every other byte as \xHH.
QString EscapedBytes(const QByteArray &bytes)
{
    // Example: the bytes 0x41 0x5C 0xE9 give A\\\xe9, the A as it is, the backslash doubled, 0xE9
    // as \xe9 in lowercase hex. Doubling the backslash keeps a real backslash apart from the start
    // of an escape.
    QString escaped;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == '\\')
            escaped += QStringLiteral("\\\\");
        else if (value >= 0x20 && value < 0x7F)
            escaped += QLatin1Char(byte);
        else
            escaped += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString StatusText(BatchEntryOutcome::Status status)
{
    // Failed breaks out to the final return, so Failed and any value outside the three cases all
    // read "failed".
    switch (status) {
    case BatchEntryOutcome::Status::Written:
        return QStringLiteral("ok");
    case BatchEntryOutcome::Status::Skipped:
        return QStringLiteral("skipped");
    case BatchEntryOutcome::Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

using FileIdentity = std::pair<quint64, quint64>;

// The device and inode of the file at path, when there is one.
std::optional<FileIdentity> IdentityOf(const QString &path)
{
    // stat follows symbolic links, so a link to a source gives the source's own device and inode.
    // Any stat failure, a missing file among them, gives no identity.
    struct stat status = {};
    if (::stat(PathBytes(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity(status.st_dev, status.st_ino);
}

// The output file of every entry. Nothing is overwritten by its own run: with
// source names, a name taken by an earlier entry fails the later one, and an
// output that is a source of the run, by whatever path (the source's own folder,
// a link, another case on a case-insensitive mount), fails its entry.
QList<BatchEntry> NameOutputs(const CommandLine &command, const QStringList &sources, const ShardRange &shard,
                              QStringList &reasons)
{
    // Looked up only once some output exists already, which a fresh run never meets.
    std::optional<QSet<FileIdentity>> sourceFiles;
    // Gives false when the output does not exist yet. A source that cannot be stat'ed is left out
    // of the set and so never matches.
    const auto replacesSource = [&](const QString &output) {
        const std::optional<FileIdentity> existing = IdentityOf(output);
        if (!existing)
            return false;
        if (!sourceFiles) {
            sourceFiles.emplace();
            for (const QString &source : sources) {
                if (const std::optional<FileIdentity> identity = IdentityOf(source))
                    sourceFiles->insert(*identity);
            }
        }
        return sourceFiles->contains(*existing);
    };
    QList<BatchEntry> entries;
    QSet<QString> taken;
    // Only the shard's range is named, but index stays the manifest position. With numbered names,
    // startNumber 1 and index 4 give number 5, padded to digits.
    for (int index = shard.first; index < shard.end; ++index) {
        const QString &source = sources[index];
        BatchEntry entry{source, {}, {}};
        QString reason;
        if (command.names == CommandLine::Names::Numbered) {
            entry.output =
                OutputFileName(command.outputDir, command.prefix, command.startNumber + index, command.digits);
        } else {
            // completeBaseName drops only the last suffix, so "a.b.png" becomes prefix +
            // "a.b.jpg". "x.png" and "x.tif" both become x.jpg, and the later one is refused.
            entry.output = command.outputDir + QLatin1Char('/') + command.prefix +
                           QFileInfo(source).completeBaseName() + QStringLiteral(".jpg");
            // Taken names are compared as exact strings. Two spellings of one path differ here.
            if (taken.contains(entry.output)) {
                entry.refusal = ReportedPath(source) + QStringLiteral("在保存时发生错误:.");
                reason = QStringLiteral("output name taken by an earlier entry");
            }
            // The name is recorded even when this entry is refused, so a third entry with the same
            // name is refused too.
            taken.insert(entry.output);
        }
        // The identity check runs only for entries not already refused, so each entry gets one
        // reason.
        if (entry.refusal.isEmpty() && replacesSource(entry.output)) {
            entry.refusal = ReportedPath(source) + QStringLiteral("在保存时发生错误:.");
            reason = QStringLiteral("output is a source of this run");
        }
        entries.append(entry);
        // reasons grows with entries, so both share an index. An accepted entry has an empty
        // reason.
        reasons.append(reason);
    }
    return entries;
}
}

void ListEntries(const CommandLine &command, const QStringList &sources)
{
    // The same shard computation as the run, so the listed numbers match the run's report indexes.
    const ShardRange shard = ShardOf(int(sources.size()), command.shardIndex, command.shardCount);
    for (int index = shard.first; index < shard.end; ++index)
        std::printf("%d\t%s\n", index, PathBytes(sources[index]).constData());
}

int RunBatchCommand(const CommandLine &command, const SourceList &list, JsonReport &report)
{
    const QStringList &sources = list.entries;
    const ShardRange shard = ShardOf(int(sources.size()), command.shardIndex, command.shardCount);
    // The thread count is used only in the report header.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    BatchOptions options;
    options.quality = command.quality;
    options.skipExisting = command.skipExisting;
    options.outputFolder = command.outputDir;
    // --memory lowers the budget the machine allows, never raises it.
    qint64 budget = MemoryBudget::BudgetFor(MemoryBudget::UsableMemory());
    // Shifting by 20 turns megabytes into bytes, so 512 gives 536870912. qMin keeps whichever
    // budget is smaller.
    if (command.memoryMB > 0)
        budget = qMin(budget, command.memoryMB << 20);
    MemoryBudget::Apply(budget);
    // The read-ahead share is read only after the budget has been applied.
    options.readAheadBudget = MemoryBudget::ReadAheadShare();
    // A metadata callback is installed only when something is to be kept. With None,
    // options.metadata keeps its default.
    if (command.metadata.keep != KeptMetadata::None) {
        const MetadataChoice choice = command.metadata;
        options.metadata = [choice](const SourceMetadata &source, const QSize &output) {
            return CopyMetadata(source, choice, output);
        };
    }
    options.keepDates = command.keepDates;
    // A signal stops the run while it waits for a big picture, not only between entries.
    options.keepWaiting = [] { return CaughtStopSignal() == 0; };
    QStringList reasons;
    // Refused entries stay in the list with their refusal and go to the batch job like the others.
    const QList<BatchEntry> entries = NameOutputs(command, sources, shard, reasons);
    const int count = int(entries.size());
    // Built only for a report: the header hashes the font file, a few megabytes.
    bool reportFailed = report.IsWanted() && !report.Write(ReportHeader(command, list, shard, threads));

    // Progress lines appear only when not quiet and when stderr is a terminal, so logs that are
    // redirected stay free of them.
    const bool progress = !command.quiet && isatty(STDERR_FILENO);
    int written = 0, failed = 0, skipped = 0, withErrors = 0, done = 0;
    ImageComposer composer;
    if (!reportFailed) {
        done = BatchJob(composer).Run(
            entries, command.request, options,
            [progress, count](int index, const QString &source) {
                // The count is the shard's number of entries, and the index shows from 1.
                if (progress)
                    std::fprintf(stderr, "[%d/%d] %s\n", index + 1, count, qUtf8Printable(ReportedPath(source)));
            },
            [&](const BatchEntryOutcome &outcome) {
                // The three status counters add up to the entries reported. withErrors counts any
                // entry with error lines, whatever its status.
                written += outcome.status == BatchEntryOutcome::Status::Written;
                failed += outcome.status == BatchEntryOutcome::Status::Failed;
                skipped += outcome.status == BatchEntryOutcome::Status::Skipped;
                withErrors += !outcome.errorLines.isEmpty();
                if (!command.quiet) {
                    for (const QString &error : outcome.errorLines)
                        std::fprintf(stderr, "imbrivo-batch: %s\n", qUtf8Printable(error));
                    for (const QString &warning : outcome.warnings) {
                        std::fprintf(stderr, "imbrivo-batch: warning: %s: %s\n",
                                     qUtf8Printable(ReportedPath(entries[outcome.index].source)),
                                     qUtf8Printable(warning));
                    }
                }
                // The callback's return value decides whether the run goes on. Without a report
                // only a stop signal stops it.
                if (!report.IsWanted())
                    return CaughtStopSignal() == 0;
                // Entries are numbered by their line in the manifest, whichever shard runs them.
                const QString &source = sources[shard.first + outcome.index];
                const QString &output = entries[outcome.index].output;
                QJsonObject line{
                    {QStringLiteral("type"), QStringLiteral("entry")},
                    {QStringLiteral("index"), shard.first + outcome.index},
                    {QStringLiteral("source"), ShownPath(source)},
                    {QStringLiteral("output"), ShownPath(output)},
                    {QStringLiteral("status"), StatusText(outcome.status)},
                    {QStringLiteral("width"), outcome.width},
                    {QStringLiteral("height"), outcome.height},
                    {QStringLiteral("errors"), QJsonArray::fromStringList(outcome.errorLines)},
                    {QStringLiteral("warnings"), QJsonArray::fromStringList(outcome.warnings)},
                    // What the output carries of its source's metadata: the mode when anything was kept.
                    {QStringLiteral("metadata"),
                     outcome.keptMetadata.isEmpty() ? QStringLiteral("none") : KeptMetadataName(command.metadata.keep)},
                    {QStringLiteral("metadata_kept"), QJsonArray::fromStringList(outcome.keptMetadata)},
                    {QStringLiteral("gps_stripped"), command.metadata.stripPlaces},
                };
                // The escaped bytes are added only for paths that are not plain UTF-8, so a reader
                // can recover the exact name.
                if (HasForeignBytes(source))
                    line.insert(QStringLiteral("source_bytes"), EscapedBytes(PathBytes(source)));
                if (HasForeignBytes(output))
                    line.insert(QStringLiteral("output_bytes"), EscapedBytes(PathBytes(output)));
                if (!reasons[outcome.index].isEmpty())
                    line.insert(QStringLiteral("reason"), reasons[outcome.index]);
                // A failed write stops the run, and it decides the exit status below.
                reportFailed = !report.Write(line);
                return !reportFailed && CaughtStopSignal() == 0;
            });
    }

    // The signal is read once after the run and used for both the exit code and the summary.
    const int signal = CaughtStopSignal();
    int exitCode = 0;
    // A report failure outranks a signal, and a signal outranks failed entries. For example, an
    // interrupted run with failures exits with 128 + 2 = 130 after SIGINT, or 143 after SIGTERM.
    if (reportFailed)
        exitCode = 2;
    else if (signal != 0)
        exitCode = 128 + signal;
    else if (failed > 0 || withErrors > 0)
        exitCode = 1;
    QJsonObject summary{
        {QStringLiteral("type"), QStringLiteral("summary")},
        {QStringLiteral("entries"), count},
        {QStringLiteral("done"), done},
        {QStringLiteral("ok"), written},
        {QStringLiteral("failed"), failed},
        {QStringLiteral("skipped"), skipped},
        {QStringLiteral("with_errors"), withErrors},
        {QStringLiteral("interrupted"), signal != 0},
        {QStringLiteral("exit_code"), exitCode},
    };
    if (signal != 0)
        summary.insert(QStringLiteral("signal"),
                       signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM"));
    // The summary is written only while the report still works. If this last write fails, the exit
    // status becomes 2.
    if (!reportFailed && !report.Write(summary))
        exitCode = 2;
    if (reportFailed)
        std::fprintf(stderr, "imbrivo-batch: --report: cannot write '%s'\n",
                     qUtf8Printable(ReportedPath(command.report)));
    return exitCode;
}
