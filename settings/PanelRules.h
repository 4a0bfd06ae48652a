// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The output folder as the status frame shows it: a path of at most 90
// characters whole, a longer one as the root "/", "..." and its last 50
// characters, so that the end of the path, which tells folders apart, stays
// readable in the label. A byte of the path that is not UTF-8 shows as U+FFFD.
QString OutputFolderDisplay(const QString &path);
