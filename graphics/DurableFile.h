// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ctime>
#include <optional>

// A file that gets its name only once every byte of it is on the disk: written
// as a nameless file in the folder where the file system allows that (O_TMPFILE),
// else under a temporary name beside it; synced and closed with each result
// checked, then renamed over the name, and the folder synced. Until then an
// earlier file of that name stays as it was; a write that fails leaves nothing
// behind. Several writers of one name at once each write a file of their own,
// and the last to finish gives the name its bytes.
//
// A temporary name is hidden, unique and carries the program's mark
// (".NAME.XXXXXX.imbrivo-part", a long NAME shortened to its start and a hash),
// so that no user file has it. A run cut short may leave one behind:
// RemoveLeftovers removes those of the names a run is about to write, and nothing else.
class DurableFile
{
public:
    explicit DurableFile(const QString &path);
    ~DurableFile(); // removes the temporary file unless committed

    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // False when the file cannot be made.
    bool Open();
    // Appends bytes; false, for good, once a write failed.
    bool Write(const char *data, qint64 size);
    // The modification time the file gets at Commit, before it is synced and named.
    void SetModificationTime(const timespec &time) { modified_ = time; }
    // Syncs, closes and renames the file to its name, then syncs the folder. False
    // when any step failed; the file then does not have its name, unless only the
    // folder's sync failed, after which the file is whole but its name may not last.
    bool Commit();

    // Removes the temporary files that writes of paths left behind, one look at each folder.
    static void RemoveLeftovers(const QStringList &paths);

private:
    // Gives the open file a temporary name of its own beside path_.
    bool NameTemporary(bool linkNameless);

    QByteArray path_;
    QByteArray temporary_; // empty while the file has no name
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
    std::optional<timespec> modified_;
};
