// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The manifest lines a shard covers: first to end - 1.
struct ShardRange
{
    int first;
    int end;
};

// Shard index of count over lines lines: lines index * lines / count to
// (index + 1) * lines / count - 1, each rounded down, so that the shards
// together cover every line once, whatever machine runs which.
ShardRange ShardOf(int lines, int index, int count);
