#pragma once

#include "core/SourcePicture.h"

#include <QFuture>
#include <QStringList>

#include <deque>

// Reads the source pictures of a batch ahead of the composer on a worker
// thread per core, a few pictures ahead: enough to keep every core busy
// when big and small pictures alternate, few enough to keep memory steady.
class SourcePrefetcher
{
public:
    SourcePrefetcher(const QStringList &paths, qint32 width, qint32 height);
    ~SourcePrefetcher();

    // The picture of entry index, waiting for it if need be. Entries are
    // taken once each, in list order.
    SourcePicture Take(int index);

private:
    QStringList paths_;
    qint32 width_;
    qint32 height_;
    int ahead_;
    int started_ = 0;
    std::deque<QFuture<SourcePicture>> running_;
};
