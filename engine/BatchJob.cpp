// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/BatchJob.h"

#include "engine/CompositionRequest.h"
#include "engine/ImageComposer.h"
#include "graphics/DurableFile.h"

BatchJob::BatchJob(ImageComposer &composer) : composer_(composer) {}

int BatchJob::Run(const QList<BatchEntry> &entries, const CompositionRequest &request, const BatchOptions &options,
                  const Starting &starting, const Finished &finished)
{
    // Entries that are not composed are not read ahead either.
    QList<bool> skipped(entries.size(), false);
    QStringList reads;
    for (int index = 0; index < entries.size(); ++index) {
        const BatchEntry &entry = entries[index];
        skipped[index] = entry.refusal.isEmpty() && options.skipExisting && IsWholeJpeg(entry.output);
        reads << (entry.refusal.isEmpty() && !skipped[index] ? entry.source : QString());
    }

    QStringList outputs;
    for (int index = 0; index < entries.size(); ++index) {
        if (!reads[index].isEmpty())
            outputs << entries[index].output;
    }
    DurableFile::RemoveLeftovers(outputs);

    SourcePrefetcher prefetcher(reads, request.Target(), options.outputFolder, options.readAheadBudget);
    CompositionRequest composition = request;
    for (int index = 0; index < entries.size(); ++index) {
        const BatchEntry &entry = entries[index];
        BatchEntryOutcome outcome;
        outcome.index = index;
        if (!entry.refusal.isEmpty()) {
            outcome.errorLines << entry.refusal;
        } else if (skipped[index]) {
            outcome.status = BatchEntryOutcome::Status::Skipped;
        } else {
            if (starting)
                starting(index, entry.source);
            composition.sourcePath = entry.source;
            const CompositionOutcome composed =
                composer_.ComposeImage(composition, [&prefetcher, index] { return prefetcher.Take(index); });
            outcome.errorLines = composed.errorLines;
            // An entry that cannot be composed has its line already; it is not saved.
            if (composed.composed) {
                if (SavePictureAsJpeg(composer_.Result(), entry.output, options.quality)) {
                    outcome.status = BatchEntryOutcome::Status::Written;
                    outcome.width = composer_.Result().width();
                    outcome.height = composer_.Result().height();
                } else {
                    outcome.errorLines << entry.source + QStringLiteral("在保存时发生错误:.");
                }
            }
        }
        if (!finished(outcome))
            return index + 1;
    }
    return int(entries.size());
}
