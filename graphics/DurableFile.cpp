// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DurableFile.h"

#include "graphics/FileNames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray Mark = QByteArrayLiteral(".imbrivo-part");
constexpr int UniqueLength = 6;

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The part of a temporary name that comes from the file's name: all of it, or,
// where ".NAME.XXXXXX.imbrivo-part" would be longer than a name may be, its start
// and a hash of the whole, so that two long names that start alike never share it.
QByteArray TemporaryStem(const QByteArray &name)
{
    const qsizetype room = NAME_MAX - 2 - UniqueLength - Mark.size();
    if (name.size() <= room)
        return name;
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    return name.left(room - hash.size() - 1) + '~' + hash;
}

QByteArray UniquePart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray unique(UniqueLength, '\0');
    for (char &letter : unique)
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return unique;
}
}

DurableFile::DurableFile(const QString &path) : path_(PathBytes(path)) {}

DurableFile::~DurableFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

bool DurableFile::Open()
{
    // A nameless file cannot be left behind by a run cut short. It is named
    // through /proc; without /proc, or on a file system without such files
    // (vfat, SMB), the file has a temporary name from the start.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (procMounted)
        fd_ = ::open(FolderOf(path_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    failed_ = fd_ < 0 && !NameTemporary(false);
    return !failed_;
}

bool DurableFile::NameTemporary(bool linkNameless)
{
    const QByteArray start = FolderOf(path_) + "/." + TemporaryStem(NameOf(path_)) + '.';
    // Another writer may hold a name drawn the same; a few draws make that all but impossible.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = start + UniquePart() + Mark;
        int result;
        if (linkNameless) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            result = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
        } else {
            fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            result = fd_ < 0 ? -1 : 0;
        }
        if (result == 0) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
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
    // A nameless file gets a name only once its bytes are on the disk; a name
    // cannot be linked over another file, so it gets a temporary one, renamed next.
    bool done = !failed_ && ::fsync(fd_) == 0 && (!temporary_.isEmpty() || NameTemporary(true));
    done = ::close(fd_) == 0 && done;
    fd_ = -1;
    if (!done || ::rename(temporary_.constData(), path_.constData()) != 0) {
        failed_ = true;
        return false;
    }
    committed_ = true;
    // The rename lasts only once the folder is synced too.
    const int folder = ::open(FolderOf(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool folderSynced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return folderSynced;
}

void DurableFile::RemoveLeftovers(const QStringList &paths)
{
    QHash<QByteArray, QSet<QByteArray>> stemsByFolder;
    for (const QString &path : paths) {
        const QByteArray bytes = PathBytes(path);
        stemsByFolder[FolderOf(bytes)].insert(TemporaryStem(NameOf(bytes)));
    }
    const qsizetype tail = 1 + UniqueLength + Mark.size();
    for (auto folder = stemsByFolder.cbegin(); folder != stemsByFolder.cend(); ++folder) {
        DIR *listing = ::opendir(folder.key().constData());
        if (!listing)
            continue;
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name.size() <= 1 + tail || !name.startsWith('.') || !name.endsWith(Mark) ||
                name[name.size() - tail] != '.')
                continue;
            if (folder.value().contains(name.mid(1, name.size() - 1 - tail)))
                ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
        ::closedir(listing);
    }
}
