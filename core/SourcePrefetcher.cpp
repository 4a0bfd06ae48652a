/*
 * Runs source reads on worker threads ahead of the composer.
 */
#include "core/SourcePrefetcher.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

SourcePrefetcher::SourcePrefetcher(const QStringList &paths, qint32 width, qint32 height)
    : paths_(paths),
      width_(width),
      height_(height),
      ahead_(4 * qMax(1, QThread::idealThreadCount()))
{}

SourcePrefetcher::~SourcePrefetcher()
{
    // The destructor waits for unfinished reads before the futures go away.
    for (QFuture<SourcePicture> &future : running_)
        future.waitForFinished();
}

SourcePicture SourcePrefetcher::Take(int index)
{
    // Keep the next pictures reading while this one is composed.
    while (started_ < paths_.size() && started_ <= index + ahead_) {
        running_.push_back(QtConcurrent::run(ReadSourcePicture, paths_[started_], width_, height_));
        ++started_;
    }
    // The front future is entry index only because entries are taken once each, in list order.
    QFuture<SourcePicture> next = std::move(running_.front());
    running_.pop_front();
    return next.takeResult();
}
