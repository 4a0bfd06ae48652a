// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/SourceList.h"

#include <QStringList>

struct CommandLine;
class JsonReport;

// Runs a checked command line over its entries (its shard of them): names the
// outputs, writes the report, shows progress, and gives the exit status (0 all written or
// skipped, 1 some entry failed or carries an error line, 2 the report could
// not be written, 128 + the signal after SIGINT or SIGTERM).
int RunBatchCommand(const CommandLine &command, const SourceList &sources, JsonReport &report);

// Prints the entries of the command's shard with their numbers, one a line: the
// number, a tab, the path.
void ListEntries(const CommandLine &command, const QStringList &sources);
