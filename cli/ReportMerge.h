// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What merging the reports of a run's shards found: the text to print and the
// exit status (0 every manifest line covered and none failed or made with
// errors; 1 lines missing, failed or with errors, or reports that disagree on
// the manifest, the settings or the font; 2 a report that cannot be read).
struct MergedReports
{
    QString text;
    int exitCode = 0;
};

// Merges the JSON Lines reports at paths. Of a manifest line that several
// reports hold (a shard run again, perhaps with another shard count) the report
// started last counts. A report cut short, by a killed shard, counts for the
// entries it holds.
MergedReports MergeReports(const QStringList &paths);
