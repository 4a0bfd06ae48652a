// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/JpegOutput.h"
#include "engine/SourcePrefetcher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ImageComposer;
struct CompositionRequest;

// One entry of a batch: the picture to read and the file to write.
struct BatchEntry
{
    QString source;
    QString output;
    // When not empty: the entry fails with this error line and is not read.
    QString refusal;
};

// How a batch writes its files.
struct BatchOptions
{
    int quality = OutputJpegQuality;
    // An entry whose output is a whole JPEG already is skipped.
    bool skipExisting = false;
    // Pictures in this folder are read at their own turn: the batch may write them first.
    QString outputFolder;
    qint64 readAheadBudget = MemoryBudget::ReadAheadShare();
    // Makes the metadata segments of an output from its source's metadata and the
    // output's size. None: outputs carry no metadata, as the window's do.
    std::function<OutputMetadata(const SourceMetadata &source, const QSize &output)> metadata;
    // Each output gets its source's modification time.
    bool keepDates = false;
    // Asked about 30 times a second while the run waits for a picture still being
    // read; false stops the run there: every read is cancelled, and the entry in
    // hand is left undone, as those after it.
    std::function<bool()> keepWaiting;
};

// What became of one entry.
struct BatchEntryOutcome
{
    enum class Status { Written, Failed, Skipped };

    int index = 0;
    Status status = Status::Failed;
    int width = 0; // of the picture written
    int height = 0;
    // The lines of its failures, in the order they happened, without line ends.
    QStringList errorLines;
    // What was not kept of the source's metadata or dates, and why; the file is still written.
    QStringList warnings;
    // The kinds of metadata written ("exif", "xmp", "iptc").
    QStringList keptMetadata;
};

// The work of the start button without its window: composes and saves every
// entry in order while the next ones are read ahead, and reports what became
// of each. The command line and the benchmark run it as it is.
class BatchJob
{
public:
    // Told before entry index is read, so that a slow read shows whose it is.
    using Starting = std::function<void(int index, const QString &source)>;
    // Told what became of each entry; stops the run by returning false.
    using Finished = std::function<bool(const BatchEntryOutcome &outcome)>;

    explicit BatchJob(ImageComposer &composer);

    // Runs the batch over entries with the target size, positions and overlays
    // of request (its source path is not used). Returns the number of entries done.
    int Run(const QList<BatchEntry> &entries, const CompositionRequest &request, const BatchOptions &options,
            const Starting &starting, const Finished &finished);

private:
    ImageComposer &composer_;
};
