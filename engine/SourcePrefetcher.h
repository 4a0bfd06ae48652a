// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/SourcePicture.h"
#include "graphics/MemoryBudget.h"

#include <QFuture>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Reads the source pictures of a batch ahead of the composer on worker
// threads: enough pictures ahead to keep every core busy when big and small
// pictures alternate, no more than a memory budget holds (one picture is read
// ahead whatever its size). A picture in the
// output folder, or one not there yet, is read at its own turn only, since
// the batch may write it before then, and so is an empty path or an entry the
// batch does not want (one it does not read). When the batch stops, the reads it no longer needs
// stop with it: those queued never start, and a running one is told to stop.
class SourcePrefetcher
{
public:
    // Reads path for target; cancelled turns true when the read is no longer wanted.
    using Reader =
        std::function<SourcePicture(const QString &path, const TargetSize &target, const std::atomic<bool> &cancelled)>;

    // Asked, when the read-ahead reaches an entry, whether it will be taken at
    // all; no answer yet (nullopt) holds the read-ahead there until the next Take.
    using Wanted = std::function<std::optional<bool>(int index)>;

    SourcePrefetcher(const QStringList &paths, const TargetSize &target, const QString &outputFolder,
                     qint64 memoryBudget = MemoryBudget::ReadAheadShare(), Reader reader = {}, Wanted wanted = {});
    // The window's rule: a width, or a height when the width is 0.
    SourcePrefetcher(const QStringList &paths, qint32 width, qint32 height, const QString &outputFolder)
        : SourcePrefetcher(paths, TargetSize{width, height}, outputFolder)
    {}
    // Cancels what is still reading.
    ~SourcePrefetcher();

    // Asked about 30 times a second while Take waits for a picture still being
    // read; false stops the wait.
    using KeepWaiting = std::function<bool()>;

    // The picture of entry index, waiting for it if need be. Entries are
    // taken in list order; an entry passed over is never read. With keepWaiting,
    // the entry is read on a worker too, so that the wait can be left: when
    // keepWaiting says no, every read is cancelled and the picture is a cancelled read.
    SourcePicture Take(int index, const KeepWaiting &keepWaiting = {});

    // How many pictures are being read or waiting to be taken.
    int InFlight() const { return int(running_.size()); }

    // Stops every read ahead: queued ones never start, running ones are told to
    // stop, and Cancel returns when none is running any more.
    void Cancel();

private:
    // Set by a read on a worker when its picture is ready, so that a wait for it
    // can be left between checks.
    struct ReadDone;

    struct Reading
    {
        int index;
        QString path;
        QFuture<SourcePicture> picture;
        std::shared_ptr<ReadDone> done;
    };

    bool MayReadAhead(int index) const;
    Reading ReadAhead(int index) const;
    // Waits for reading until its picture is ready (true) or keepWaiting says no.
    static bool WaitFor(const Reading &reading, const KeepWaiting &keepWaiting);
    int Ahead() const;

    QStringList paths_;
    TargetSize target_;
    Reader reader_;
    Wanted wanted_;
    // Shared with the reads, which may outlive a cancelled prefetcher's wait by nothing.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    // The output folder by device and inode: a bind mount, a link or another letter
    // case names it under another path. Empty when there is none or it cannot be found.
    std::optional<std::pair<quint64, quint64>> outputFolder_;
    qint64 memoryBudget_;
    int maxAhead_;
    qint64 pictureBytes_;
    bool measured_ = false;
    int next_ = 0;
    std::deque<Reading> running_;
};
