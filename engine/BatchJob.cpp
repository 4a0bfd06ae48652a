// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/BatchJob.h"

#include "engine/CompositionRequest.h"
#include "engine/ImageComposer.h"
#include "graphics/DurableFile.h"
#include "graphics/FileNames.h"

#include <QFuture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/stat.h>

namespace {
// The metadata segments and the date an entry's output gets, as the options ask.
JpegFileExtras Extras(const BatchEntry &entry, const SourceMetadata &metadata, const QSize &size,
                      const BatchOptions &options, BatchEntryOutcome &outcome)
{
    JpegFileExtras extras;
    if (options.metadata) {
        const OutputMetadata copied = options.metadata(metadata, size);
        extras.segments = copied.segments;
        outcome.keptMetadata = copied.kept;
        outcome.warnings << copied.warnings;
    }
    if (options.keepDates) {
        struct stat status;
        if (::stat(PathBytes(entry.source).constData(), &status) == 0)
            extras.modified = status.st_mtim;
        else
            outcome.warnings << QStringLiteral("the source's modification time cannot be read");
    }
    return extras;
}
}

BatchJob::BatchJob(ImageComposer &composer) : composer_(composer) {}

int BatchJob::Run(const QList<BatchEntry> &entries, const CompositionRequest &request, const BatchOptions &options,
                  const Starting &starting, const Finished &finished)
{
    // Whether an output is whole already is looked at on the worker threads, in
    // list order and ahead of the run, so that a run resumed over a million
    // entries starts at once and stops at the next entry when told to.
    QStringList reads;
    QStringList outputs;
    for (const BatchEntry &entry : entries) {
        reads << (entry.refusal.isEmpty() ? entry.source : QString());
        if (entry.refusal.isEmpty())
            outputs << entry.output;
    }
    DurableFile::RemoveLeftovers(outputs);
    // Threads of their own, so that the reads ahead never wait for the checks to end.
    QThreadPool checkers;
    checkers.setMaxThreadCount(QThreadPool::globalInstance()->maxThreadCount());
    QFuture<bool> whole;
    if (options.skipExisting) {
        QStringList candidates;
        for (const BatchEntry &entry : entries)
            candidates << (entry.refusal.isEmpty() ? entry.output : QString());
        whole = QtConcurrent::mapped(&checkers, candidates,
                                     [](const QString &output) { return !output.isEmpty() && IsWholeJpeg(output); });
    }
    const auto stopChecking = qScopeGuard([&whole] {
        whole.cancel();
        whole.waitForFinished();
    });
    const auto skipped = [&](int index) { return options.skipExisting && whole.resultAt(index); };

    // Entries that are not composed are not read ahead either.
    // The read-ahead does not wait for a check: it goes on once the check is done.
    SourcePrefetcher prefetcher(reads, request.Target(), options.outputFolder, options.readAheadBudget, {},
                                [&](int index) -> std::optional<bool> {
                                    if (!options.skipExisting)
                                        return true;
                                    if (!whole.isResultReadyAt(index))
                                        return std::nullopt;
                                    return !whole.resultAt(index);
                                });
    // Set when the run is stopped while it waits for a picture.
    bool stoppedWaiting = false;
    SourcePrefetcher::KeepWaiting keepWaiting;
    if (options.keepWaiting) {
        keepWaiting = [&] {
            stoppedWaiting = !options.keepWaiting();
            return !stoppedWaiting;
        };
    }
    CompositionRequest composition = request;
    for (int index = 0; index < entries.size(); ++index) {
        const BatchEntry &entry = entries[index];
        BatchEntryOutcome outcome;
        outcome.index = index;
        if (!entry.refusal.isEmpty()) {
            outcome.errorLines << entry.refusal;
        } else if (skipped(index)) {
            outcome.status = BatchEntryOutcome::Status::Skipped;
        } else {
            if (starting)
                starting(index, entry.source);
            composition.sourcePath = entry.source;
            SourceMetadata metadata;
            const CompositionOutcome composed = composer_.ComposeImage(composition, [&] {
                SourcePicture source = prefetcher.Take(index, keepWaiting);
                if (options.metadata)
                    metadata = source.picture.Metadata();
                return source;
            });
            if (stoppedWaiting)
                return index;
            outcome.errorLines = composed.errorLines;
            // An entry that cannot be composed has its line already; it is not saved.
            if (composed.composed) {
                const JpegFileExtras extras = Extras(entry, metadata, composer_.Result().size(), options, outcome);
                if (SavePictureAsJpeg(composer_.Result(), entry.output, options.quality, extras)) {
                    outcome.status = BatchEntryOutcome::Status::Written;
                    outcome.width = composer_.Result().width();
                    outcome.height = composer_.Result().height();
                } else {
                    outcome.errorLines << ReportedPath(entry.source) + QStringLiteral("在保存时发生错误:.");
                }
                composer_.Release();
            }
        }
        if (!finished(outcome))
            return index + 1;
    }
    return int(entries.size());
}
