// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DurableFile::DurableFile(const QString &path)
    : path_(QFile::encodeName(path)),
      temporary_(QFile::encodeName(TemporaryPath(path)))
{}

DurableFile::~DurableFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

QString DurableFile::TemporaryPath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".imbrivo-part");
}

bool DurableFile::Open()
{
    // Left by a run that was cut short; ours by its name, so removing it loses nothing.
    ::unlink(temporary_.constData());
    fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    failed_ = fd_ < 0;
    return !failed_;
}

bool DurableFile::Write(const char *data, qint64 size)
{
    while (!failed_ && size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        data += written;
        size -= written;
    }
    return !failed_;
}

bool DurableFile::Commit()
{
    if (failed_ || fd_ < 0)
        return false;
    // Set last, so that no write moves it, and before the sync, so that it lasts.
    if (modified_) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified_};
        if (::futimens(fd_, times) != 0)
            failed_ = true;
    }
    // A network file system or a full disk may tell of a lost write only here.
    const bool synced = !failed_ && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temporary_.constData(), path_.constData()) != 0) {
        failed_ = true;
        return false;
    }
    committed_ = true;
    // The rename lasts only once the folder is synced too.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path_)).path());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool folderSynced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return folderSynced;
}
