// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the pictures being read may take together: a third for the pictures
// read ahead and waiting for the composer, the rest for the reads that hold a
// picture whole (see WholePictureMemory). Sized from the memory the process may
// use, so that a small container or a lowered limit reads fewer pictures at once.
namespace MemoryBudget {
constexpr qint64 Floor = qint64(64) << 20;
constexpr qint64 Ceiling = qint64(192) << 20;

// The least of the physical memory, the cgroup's limit and the address-space
// limit, in bytes; 0 when none can be found.
qint64 UsableMemory();
// A sixteenth of usable, within Floor and Ceiling; Ceiling when usable is unknown.
qint64 BudgetFor(qint64 usable);
// A cgroup's limit file (memory.max, memory.limit_in_bytes) as bytes; 0 for no limit.
qint64 CgroupLimit(const QByteArray &text);
// The least limit in the files named file on the way from the cgroup at path up
// to the root of the tree mounted at mount: a cgroup's limit holds for all below
// it. A container without a cgroup namespace names a path its own mount does not
// show; its root, the container's own cgroup, still counts. 0 for no limit.
qint64 CgroupTreeLimit(const QString &mount, QString path, const QString &file);

// Shares total out as above, for the reads that start from now on.
void Apply(qint64 total);
// The budget, BudgetFor(UsableMemory()) until Apply, and its share for the pictures read ahead.
qint64 Total();
qint64 ReadAheadShare();
}
