// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/MemoryBudget.h"

#include "graphics/decode/WholePictureMemory.h"

#include <QFile>

#include <atomic>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// The pictures read ahead get a third of the total; for example, 192 MiB gives them 64 MiB.
qint64 ReadAheadOf(qint64 total)
{
    return total / 3;
}

std::atomic<qint64> &Applied()
{
    // Set on first use from the machine's own limits until Apply replaces it; it is atomic, so one
    // thread can apply while others read.
    static std::atomic<qint64> total{MemoryBudget::BudgetFor(MemoryBudget::UsableMemory())};
    return total;
}

QByteArray FileText(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty text, which CgroupLimit turns into 0, meaning no limit.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The limit of the cgroup this process runs in: version 2's unified tree, else version 1's memory controller.
qint64 OwnCgroupLimit()
{
    // Each line reads "id:controllers:path"; version 2's line is "0::/path", and the first line
    // that fits decides.
    for (const QByteArray &line : FileText(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() != 3)
            continue;
        const QString path = QString::fromUtf8(fields[2]);
        if (fields[0] == "0" && fields[1].isEmpty())
            return MemoryBudget::CgroupTreeLimit(QStringLiteral("/sys/fs/cgroup"), path, QStringLiteral("memory.max"));
        // Version 1 may list several controllers on one line, joined by commas.
        if (fields[1].split(',').contains("memory"))
            return MemoryBudget::CgroupTreeLimit(QStringLiteral("/sys/fs/cgroup/memory"), path,
                                                 QStringLiteral("memory.limit_in_bytes"));
    }
    return 0;
}
}

qint64 MemoryBudget::CgroupTreeLimit(const QString &mount, QString path, const QString &file)
{
    qint64 least = 0;
    for (;;) {
        // The path starts with "/", so it joins the mount directly.
        const qint64 limit = MemoryBudget::CgroupLimit(FileText(mount + path + QLatin1Char('/') + file));
        if (limit > 0)
            least = least > 0 ? qMin(least, limit) : limit;
        if (path.isEmpty() || path == QLatin1String("/"))
            return least;
        // For example, "/a/b" becomes "/a", then "" (the last slash is at index 0), then the
        // root's file is read and the loop ends; qMax turns a path with no slash into "" as well.
        path.truncate(qMax(0, int(path.lastIndexOf(QLatin1Char('/')))));
    }
}

qint64 MemoryBudget::CgroupLimit(const QByteArray &text)
{
    bool number = false;
    const qint64 bytes = text.trimmed().toLongLong(&number);
    // "max", or version 1's near-2^63 "unlimited".
    return number && bytes > 0 && bytes < (qint64(1) << 60) ? bytes : 0;
}

qint64 MemoryBudget::UsableMemory()
{
    // The maximum value stands for "nothing found" and becomes 0 at the end.
    qint64 usable = std::numeric_limits<qint64>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        usable = qint64(pages) * pageSize;
    if (const qint64 cgroup = OwnCgroupLimit(); cgroup > 0)
        usable = qMin(usable, cgroup);
    rlimit limit = {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        usable = qMin(usable, qint64(limit.rlim_cur));
    return usable == std::numeric_limits<qint64>::max() ? 0 : usable;
}

qint64 MemoryBudget::BudgetFor(qint64 usable)
{
    if (usable <= 0)
        return Ceiling;
    // For example, 8 GiB gives 512 MiB, held to 192 MiB, and a 512 MiB container gives 32 MiB,
    // raised to 64 MiB.
    return qBound(Floor, usable / 16, Ceiling);
}

void MemoryBudget::Apply(qint64 total)
{
    Applied() = total;
    // The whole-picture reads get the other two thirds, 128 MiB of 192.
    WholePictureMemory::SetBudget(total - ReadAheadOf(total));
}

qint64 MemoryBudget::Total()
{
    return Applied();
}

qint64 MemoryBudget::ReadAheadShare()
{
    return ReadAheadOf(Applied());
}
