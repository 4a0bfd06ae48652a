// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>

struct CommandLine;
struct ShardRange;
struct SourceList;

// The first line of a report, written before any picture so that a run that is
// killed still says what it was: the program, the settings in effect, the
// libraries, the manifest (its lines and SHA-256), the shard, a hash of the
// settings that decide the output's bytes, and the font the text is drawn in.
QJsonObject ReportHeader(const CommandLine &command, const SourceList &sources, const ShardRange &shard, int threads);

// SHA-256 (hex) of what decides the output's bytes: sizes, positions, text,
// colours, naming, quality, the metadata kept, and the border's and watermark's
// contents (not their paths, which may differ between machines). Where the files are written, how
// many threads read them and what is skipped do not count.
QByteArray OutputSettingsHash(const CommandLine &command);
