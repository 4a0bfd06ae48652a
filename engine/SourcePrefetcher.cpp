// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SourcePrefetcher.h"

#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <optional>

#include <sys/stat.h>

namespace {
// The bytes of a picture of width x height pixels as it waits to be composed.
qint64 PictureBytes(qint64 width, qint64 height)
{
    return qMax<qint64>(1, width) * qMax<qint64>(1, height) * 4;
}

SourcePicture ReadWhole(const QString &path, const TargetSize &target, const std::atomic<bool> &cancelled)
{
    return ReadSourcePicture(path, target, &cancelled);
}

// A read the batch no longer wants, which never touched the file (an empty path names none).
SourcePicture NotRead()
{
    return {SourcePicture::Failure::Read, GraphicsStatus::Cancelled, 0, 0, Picture::Load(QString())};
}

// The device and inode of a folder; none when it cannot be looked at.
std::optional<std::pair<quint64, quint64>> FolderIdentity(const QString &folder)
{
    struct stat status = {};
    if (folder.isEmpty() || ::stat(PathBytes(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return std::pair<quint64, quint64>(status.st_dev, status.st_ino);
}

qint32 GivenSide(const TargetSize &target)
{
    if (target.longEdge > 0)
        return target.longEdge;
    return target.width > 0 ? target.width : target.height;
}
}

SourcePrefetcher::SourcePrefetcher(const QStringList &paths, const TargetSize &target, const QString &outputFolder,
                                   qint64 memoryBudget, Reader reader, Wanted wanted)
    : paths_(paths),
      target_(target),
      reader_(reader ? std::move(reader) : Reader(ReadWhole)),
      wanted_(std::move(wanted)),
      outputFolder_(FolderIdentity(outputFolder)),
      memoryBudget_(memoryBudget),
      // As many threads as the pool may run, which the command line can lower.
      maxAhead_(4 * qMax(1, QThreadPool::globalInstance()->maxThreadCount())),
      // Until a picture is read, its other side is taken to be as long as the one given.
      pictureBytes_(PictureBytes(GivenSide(target), GivenSide(target)))
{}

SourcePrefetcher::~SourcePrefetcher()
{
    Cancel();
}

void SourcePrefetcher::Cancel()
{
    cancelled_->store(true);
    // A read still in the pool's queue is dropped there; the others see the flag.
    for (Reading &reading : running_)
        reading.picture.cancel();
    for (Reading &reading : running_)
        reading.picture.waitForFinished();
    running_.clear();
}

bool SourcePrefetcher::MayReadAhead(int index) const
{
    if (paths_[index].isEmpty())
        return false;
    if (!outputFolder_)
        return true;
    // With links resolved. A file that is not there yet, or a link that leads
    // nowhere yet, may be one this run writes: it too waits for its turn.
    const QString target = CanonicalPath(paths_[index]);
    if (target.isEmpty())
        return false;
    const auto folder = FolderIdentity(QFileInfo(target).absolutePath());
    return folder && *folder != *outputFolder_;
}

struct SourcePrefetcher::ReadDone
{
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
};

SourcePrefetcher::Reading SourcePrefetcher::ReadAhead(int index) const
{
    auto done = std::make_shared<ReadDone>();
    const QString &path = paths_[index];
    QFuture<SourcePicture> picture =
        QtConcurrent::run([reader = reader_, path, target = target_, cancelled = cancelled_, done] {
            SourcePicture read = cancelled->load() ? NotRead() : reader(path, target, *cancelled);
            const std::lock_guard<std::mutex> lock(done->mutex);
            done->ready = true;
            done->changed.notify_all();
            return read;
        });
    return {index, path, std::move(picture), std::move(done)};
}

bool SourcePrefetcher::WaitFor(const Reading &reading, const KeepWaiting &keepWaiting)
{
    std::unique_lock<std::mutex> lock(reading.done->mutex);
    while (!reading.done->changed.wait_for(lock, std::chrono::milliseconds(33), [&] { return reading.done->ready; })) {
        lock.unlock();
        const bool keep = keepWaiting();
        lock.lock();
        if (!keep)
            return false;
    }
    return true;
}

int SourcePrefetcher::Ahead() const
{
    return int(qBound<qint64>(1, memoryBudget_ / pictureBytes_, qint64(maxAhead_)));
}

SourcePicture SourcePrefetcher::Take(int index, const KeepWaiting &keepWaiting)
{
    while (!running_.empty() && running_.front().index < index) {
        running_.front().picture.waitForFinished();
        running_.pop_front();
    }
    std::optional<Reading> readAhead;
    if (!running_.empty() && running_.front().index == index) {
        // Only the picture of this very entry will do.
        if (running_.front().path == paths_[index])
            readAhead = std::move(running_.front());
        else
            running_.front().picture.waitForFinished();
        running_.pop_front();
    }
    // Queued before the next ones, so that it starts first.
    if (!readAhead && keepWaiting && MayReadAhead(index))
        readAhead = ReadAhead(index);

    // Keep the next pictures reading while this one is composed.
    next_ = qMax(next_, index + 1);
    while (next_ < paths_.size() && int(running_.size()) < Ahead()) {
        const std::optional<bool> wanted = wanted_ ? wanted_(next_) : true;
        if (!wanted)
            break;
        if (*wanted && MayReadAhead(next_))
            running_.push_back(ReadAhead(next_));
        ++next_;
    }

    if (readAhead && keepWaiting && !WaitFor(*readAhead, keepWaiting)) {
        running_.push_front(std::move(*readAhead));
        Cancel();
        return NotRead();
    }
    SourcePicture picture = readAhead ? readAhead->picture.takeResult() : reader_(paths_[index], target_, *cancelled_);
    // The biggest picture read so far stands for those to come.
    if (picture.failure == SourcePicture::Failure::None) {
        const qint64 bytes = PictureBytes(picture.width, picture.height);
        pictureBytes_ = measured_ ? qMax(pictureBytes_, bytes) : bytes;
        measured_ = true;
    }
    return picture;
}
