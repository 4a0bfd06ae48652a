// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Shard.h"

#include <QtGlobal>

ShardRange ShardOf(int lines, int index, int count)
{
    // Products are taken in qint64 so index * lines cannot overflow int; 10 lines in 3 shards give
    // 0-2, 3-5 and 6-9.
    return {int(qint64(index) * lines / count), int(qint64(index + 1) * lines / count)};
}
