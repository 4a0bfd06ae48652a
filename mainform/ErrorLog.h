// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct JobSettings;

// The one way into and out of the settings' error log: appending a line sets
// the flag, and the report takes both back to their start.

// Appends line (without its line end) to the log.
void AppendErrorLine(JobSettings &settings, const QString &line);
// Appends each line (without its line end) to the log.
void AppendErrorLines(JobSettings &settings, const QStringList &lines);

// The whole log when a line was appended since the last report, else an
// empty text; the log starts afresh either way.
QString TakeErrorLog(JobSettings &settings);
