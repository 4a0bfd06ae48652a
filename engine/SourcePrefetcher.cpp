#include "engine/SourcePrefetcher.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

#include <sys/stat.h>

namespace {
// The bytes of a picture of width x height pixels as it waits to be composed.
qint64 PictureBytes(qint64 width, qint64 height)
{
    return qMax<qint64>(1, width) * qMax<qint64>(1, height) * 4;
}

SourcePicture ReadNext(const QString &path, const TargetSize &target)
{
    return ReadSourcePicture(path, target);
}

// The device and inode of a folder; none when it cannot be looked at.
std::optional<std::pair<quint64, quint64>> FolderIdentity(const QString &folder)
{
    struct stat status = {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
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
                                   qint64 memoryBudget)
    : paths_(paths),
      target_(target),
      outputFolder_(FolderIdentity(outputFolder)),
      memoryBudget_(memoryBudget),
      // As many threads as the pool may run, which the command line can lower.
      maxAhead_(4 * qMax(1, QThreadPool::globalInstance()->maxThreadCount())),
      // Until a picture is read, its other side is taken to be as long as the one given.
      pictureBytes_(PictureBytes(GivenSide(target), GivenSide(target)))
{}

SourcePrefetcher::~SourcePrefetcher()
{
    for (Reading &reading : running_)
        reading.picture.waitForFinished();
}

bool SourcePrefetcher::MayReadAhead(int index) const
{
    if (paths_[index].isEmpty())
        return false;
    if (!outputFolder_)
        return true;
    // With links resolved. A file that is not there yet, or a link that leads
    // nowhere yet, may be one this run writes: it too waits for its turn.
    const QString target = QFileInfo(paths_[index]).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const auto folder = FolderIdentity(QFileInfo(target).absolutePath());
    return folder && *folder != *outputFolder_;
}

int SourcePrefetcher::Ahead() const
{
    return int(qBound<qint64>(1, memoryBudget_ / pictureBytes_, qint64(maxAhead_)));
}

SourcePicture SourcePrefetcher::Take(int index)
{
    while (!running_.empty() && running_.front().index < index) {
        running_.front().picture.waitForFinished();
        running_.pop_front();
    }
    std::optional<QFuture<SourcePicture>> readAhead;
    if (!running_.empty() && running_.front().index == index) {
        // Only the picture of this very entry will do.
        if (running_.front().path == paths_[index])
            readAhead = std::move(running_.front().picture);
        else
            running_.front().picture.waitForFinished();
        running_.pop_front();
    }

    // Keep the next pictures reading while this one is composed.
    next_ = qMax(next_, index + 1);
    while (next_ < paths_.size() && int(running_.size()) < Ahead()) {
        if (MayReadAhead(next_))
            running_.push_back({next_, paths_[next_], QtConcurrent::run(ReadNext, paths_[next_], target_)});
        ++next_;
    }

    SourcePicture picture = readAhead ? readAhead->takeResult() : ReadSourcePicture(paths_[index], target_);
    // The biggest picture read so far stands for those to come.
    if (picture.failure == SourcePicture::Failure::None) {
        const qint64 bytes = PictureBytes(picture.width, picture.height);
        pictureBytes_ = measured_ ? qMax(pictureBytes_, bytes) : bytes;
        measured_ = true;
    }
    return picture;
}
