// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UsableCpus.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <sched.h>

namespace {
// The quota of the cgroup (v2) the process is in, or of the nearest parent
// that sets one; 0 when none does.
double CgroupQuota()
{
    QFile self(QStringLiteral("/proc/self/cgroup"));
    QString group;
    if (self.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : self.readAll().split('\n')) {
            // In cgroup v2 the process's group is given on the line '0::/path'.
            if (line.startsWith("0::"))
                group = QString::fromUtf8(line.mid(3));
        }
    }
    // Walks from the group up through its parents, /a/b and then /a; the loop ends on the empty
    // path.
    for (QString path = group; !path.isEmpty(); path = path.left(qMax(0, path.lastIndexOf(QLatin1Char('/'))))) {
        QFile max(QStringLiteral("/sys/fs/cgroup") + path + QStringLiteral("/cpu.max"));
        if (!max.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = max.readAll().simplified().split(' ');
        bool quotaOk = false, periodOk = false;
        const double quota = fields.value(0).toDouble(&quotaOk);
        const double period = fields.value(1).toDouble(&periodOk);
        // '150000 100000' gives 1.5; 'max 100000' does not parse, so the parent is tried next.
        if (quotaOk && periodOk && period > 0)
            return quota / period;
    }
    return 0;
}
}

int UsableCpus()
{
    int cpus = 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        cpus = qMax(1, CPU_COUNT(&set));
    const double quota = CgroupQuota();
    if (quota > 0)
        cpus = qMin(cpus, qMax(1, int(std::ceil(quota))));
    return cpus;
}
