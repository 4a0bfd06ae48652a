// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PathQueries.h"

#include "graphics/FileNames.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PathStatus StatusOf(const QString &path)
{
    // Left default, with exists false, for an empty path or a failed stat.
    PathStatus status;
    struct stat found = {};
    const QByteArray bytes = PathBytes(path);
    if (path.isEmpty() || ::stat(bytes.constData(), &found) != 0)
        return status;
    status.exists = true;
    status.folder = S_ISDIR(found.st_mode);
    status.file = S_ISREG(found.st_mode);
    // access checks the real user and group IDs, not the effective ones.
    status.readable = ::access(bytes.constData(), R_OK) == 0;
    // Links are followed, so this is the size of the target, not of the link.
    status.size = found.st_size;
    status.modified = found.st_mtim;
    status.device = found.st_dev;
    status.inode = found.st_ino;
    return status;
}

QStringList FolderEntryNames(const QString &folder, FolderEntryKind kind)
{
    QStringList names;
    const QByteArray folderBytes = PathBytes(folder);
    // The listing is closed on every return by the deleter.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folderBytes.constData()), ::closedir);
    if (!listing)
        return names;
    const int descriptor = ::dirfd(listing.get());
    while (const dirent *entry = ::readdir(listing.get())) {
        // This skips ".", ".." and hidden names alike.
        if (entry->d_name[0] == '.')
            continue;
        struct stat found = {};
        // Flag 0 follows links; a link that leads nowhere fails here and is skipped.
        if (::fstatat(descriptor, entry->d_name, &found, 0) != 0)
            continue;
        bool wanted = false;
        switch (kind) {
        case FolderEntryKind::Files:
            wanted = S_ISREG(found.st_mode);
            break;
        case FolderEntryKind::Folders:
            wanted = S_ISDIR(found.st_mode);
            break;
        // A second stat that does not follow links tells a folder apart from a link to one.
        case FolderEntryKind::FoldersNotLinks: {
            struct stat itself = {};
            wanted = S_ISDIR(found.st_mode) &&
                     ::fstatat(descriptor, entry->d_name, &itself, AT_SYMLINK_NOFOLLOW) == 0 &&
                     !S_ISLNK(itself.st_mode);
            break;
        }
        }
        if (wanted)
            names.append(PathFromBytes(QByteArray(entry->d_name)));
    }
    // Names are ordered without regard to case, and names equal under folding go by exact
    // comparison: "b", "a", "A" sort to "A", "a", "b".
    std::sort(names.begin(), names.end(), [](const QString &left, const QString &right) {
        const int folded = left.compare(right, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : left < right;
    });
    return names;
}

QString CanonicalPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // realpath with no buffer allocates the result, which std::free releases.
    const std::unique_ptr<char, void (*)(void *)> resolved(::realpath(PathBytes(path).constData(), nullptr), std::free);
    return resolved ? PathFromBytes(QByteArray(resolved.get())) : QString();
}

QString CurrentFolder()
{
    // glibc allocates the buffer when it is given null and 0.
    const std::unique_ptr<char, void (*)(void *)> folder(::getcwd(nullptr, 0), std::free);
    return folder ? PathFromBytes(QByteArray(folder.get())) : QString();
}

QString AbsolutePath(const QString &path)
{
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : CurrentFolder() + QLatin1Char('/') + path);
}

int OpenForReading(const QString &path)
{
    return ::open(PathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
}

bool MakeFolders(const QString &path)
{
    const QByteArray bytes = PathBytes(path);
    if (bytes.isEmpty())
        return false;
    // The search starts at index 1 so that a leading "/" makes no empty prefix. "/a/b/c" makes
    // "/a" and "/a/b" here, then the whole path below.
    for (qsizetype slash = bytes.indexOf('/', 1); slash >= 0; slash = bytes.indexOf('/', slash + 1)) {
        // EEXIST is accepted even when the name is a file; the stat at the end catches that case.
        if (::mkdir(bytes.left(slash).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(bytes.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat found = {};
    // A file already standing at path gives false.
    return ::stat(bytes.constData(), &found) == 0 && S_ISDIR(found.st_mode);
}

bool CanEnterFolder(const QString &path)
{
    struct stat found = {};
    const QByteArray bytes = PathBytes(path);
    return !path.isEmpty() && ::stat(bytes.constData(), &found) == 0 && S_ISDIR(found.st_mode) &&
           ::access(bytes.constData(), R_OK | X_OK) == 0;
}

bool NameTaken(const QString &path)
{
    struct stat found = {};
    // lstat does not follow links, so a broken link still counts as taken.
    return !path.isEmpty() && ::lstat(PathBytes(path).constData(), &found) == 0;
}

bool MakeFolder(const QString &path)
{
    // Parents are not made, and a taken name fails with EEXIST.
    return !path.isEmpty() && ::mkdir(PathBytes(path).constData(), 0777) == 0;
}
