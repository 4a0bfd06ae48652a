// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>
#include <optional>

// A file that gets its name only once every byte of it is on the disk: written
// under a temporary name beside it, synced and closed with each result checked,
// then renamed over the name, and the folder synced. Until then an earlier file
// of that name stays as it was; a write that fails leaves nothing behind.
//
// The temporary name is hidden and carries the program's mark (".NAME.imbrivo-part"),
// so that no user file has it. A run cut short leaves one behind; the next write
// of the same name removes it, and nothing else.
class DurableFile
{
public:
    explicit DurableFile(const QString &path);
    ~DurableFile(); // removes the temporary file unless committed

    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // False when the temporary file cannot be made.
    bool Open();
    // Appends bytes; false, for good, once a write failed.
    bool Write(const char *data, qint64 size);
    // The modification time the file gets at Commit, before it is synced and named.
    void SetModificationTime(const timespec &time) { modified_ = time; }
    // Syncs, closes and renames the file to its name, then syncs the folder. False
    // when any step failed; the file then does not have its name, unless only the
    // folder's sync failed, after which the file is whole but its name may not last.
    bool Commit();

    static QString TemporaryPath(const QString &path);

private:
    QByteArray path_;
    QByteArray temporary_;
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
    std::optional<timespec> modified_;
};
