// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ReportHeader.h"

#include "cli/CommandLine.h"
#include "cli/Shard.h"
#include "cli/SourceList.h"
#include "engine/PositionList.h"
#include "graphics/CanvasFont.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/MemoryBudget.h"
#include "graphics/decode/DecoderVersions.h"
#include "graphics/metadata/MetadataCopy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace {
// Takes the low byte as the first pair, so 0x0000FF becomes "#FF0000" and 0x123456 becomes
// "#563412". toUpper makes the hex digits capitals.
QString ColorText(qint32 value)
{
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString NamesText(CommandLine::Names names)
{
    // Any value other than Numbered is written as "source".
    return names == CommandLine::Names::Numbered ? QStringLiteral("numbered") : QStringLiteral("source");
}

// SHA-256 (hex) of a file's bytes; empty for no path or a file that cannot be read.
QString FileSha256(const QString &path)
{
    QFile file;
    // An empty path is never opened. A negative result from OpenForReading also yields the empty
    // string.
    const int descriptor = path.isEmpty() ? -1 : OpenForReading(path);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes the whole file through the QFile device, which closes its descriptor when file goes
    // out of scope.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// The settings that are the same in the hash and in the report.
QJsonObject CommonSettings(const CommandLine &command)
{
    // Fields shared by the hash and the report header, so both describe the same size, text,
    // naming and quality.
    const CompositionRequest &request = command.request;
    QJsonObject settings{
        {QStringLiteral("width"), request.width},
        {QStringLiteral("height"), request.height},
        {QStringLiteral("long_edge"), request.longEdge},
        {QStringLiteral("no_enlarge"), request.noEnlarge},
        {QStringLiteral("text"), request.watermarkText},
        {QStringLiteral("text_size"), request.watermarkFontSize},
        {QStringLiteral("text_color"), ColorText(request.watermarkColor)},
        {QStringLiteral("prefix"), command.prefix},
        {QStringLiteral("names"), NamesText(command.names)},
        {QStringLiteral("start_number"), command.startNumber},
        {QStringLiteral("digits"), command.digits},
        {QStringLiteral("quality"), command.quality},
    };
    // Kept out when they change nothing, so that a run without them hashes as before.
    if (command.metadata.keep != KeptMetadata::None) {
        settings.insert(QStringLiteral("keep_metadata"), KeptMetadataName(command.metadata.keep));
        settings.insert(QStringLiteral("strip_gps"), command.metadata.stripPlaces);
    }
    return settings;
}

// The libraries that read, scale, draw and write the pictures, by version, and
// the one that copies their metadata.
QJsonObject Libraries()
{
    // qVersion gives the version of the Qt library in use at run time.
    QJsonObject libraries{{QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
                          {QStringLiteral("Exiv2"), MetadataLibraryVersion()}};
    // The decoder names are merged in. A decoder under an existing key would replace that entry.
    for (const auto &[name, version] : DecoderLibraryVersions())
        libraries.insert(name, version);
    return libraries;
}

// What decides the output's bytes, as the hash covers it: the settings with the
// border's and the picture's bytes instead of their paths, the program and its libraries.
QJsonObject OutputSettings(const CommandLine &command)
{
    // Positions go in as indices, and the border and the picture as the SHA-256 of their bytes.
    // Moving or renaming those files therefore leaves the hash unchanged, while editing them
    // changes it; an empty path adds an empty string.
    QJsonObject settings = CommonSettings(command);
    settings.insert(QStringLiteral("border_sha256"), FileSha256(command.request.borderPath));
    settings.insert(QStringLiteral("text_pos"), command.request.textPosition);
    settings.insert(QStringLiteral("picture_sha256"), FileSha256(command.request.watermarkImagePath));
    settings.insert(QStringLiteral("picture_pos"), command.request.picturePosition);
    // The program version is part of the hash, so a different version gives a different settings
    // hash.
    settings.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    QJsonObject libraries = Libraries();
    // Exiv2 writes nothing of an output that keeps no metadata.
    if (command.metadata.keep == KeptMetadata::None)
        libraries.remove(QStringLiteral("Exiv2"));
    settings.insert(QStringLiteral("libraries"), libraries);
    return settings;
}
}

QByteArray OutputSettingsHash(const CommandLine &command)
{
    // A JSON object's keys come out sorted, so the text is the same for the same settings.
    const QByteArray text = QJsonDocument(OutputSettings(command)).toJson(QJsonDocument::Compact);
    // The hex digest as ASCII bytes. ReportHeader puts it in the header as a Latin-1 string.
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QJsonObject ReportHeader(const CommandLine &command, const SourceList &sources, const ShardRange &shard, int threads)
{
    const CompositionRequest &request = command.request;
    // Starts from the shared settings, then adds the run's fields, which stay out of the hash.
    QJsonObject settings = CommonSettings(command);
    // Paths go through ReportedPath, and positions are given by their names from PositionNames
    // rather than the indices the hash uses.
    const QJsonObject run{
        {QStringLiteral("border"), ReportedPath(request.borderPath)},
        {QStringLiteral("text_pos"), PositionNames.value(request.textPosition)},
        {QStringLiteral("picture"), ReportedPath(request.watermarkImagePath)},
        {QStringLiteral("picture_pos"), PositionNames.value(request.picturePosition)},
        {QStringLiteral("output_dir"), ReportedPath(command.outputDir)},
        {QStringLiteral("skip_existing"), command.skipExisting},
        {QStringLiteral("keep_metadata"), KeptMetadataName(command.metadata.keep)},
        {QStringLiteral("strip_gps"), command.metadata.stripPlaces},
        {QStringLiteral("keep_dates"), command.keepDates},
        {QStringLiteral("recursive"), command.recursive},
        {QStringLiteral("files_from"), ReportedPath(command.filesFrom)},
        {QStringLiteral("threads"), threads},
        {QStringLiteral("memory_mb"), command.memoryMB},
        {QStringLiteral("memory_budget_mb"), MemoryBudget::Total() >> 20},
    };
    // Copied key by key. keep_metadata and strip_gps are written here even when nothing is kept,
    // replacing the CommonSettings entries of the same name.
    for (auto field = run.begin(); field != run.end(); ++field)
        settings.insert(field.key(), field.value());
    const FontFile font = CanvasFontFile();
    QJsonObject header{
        {QStringLiteral("type"), QStringLiteral("header")},
        {QStringLiteral("program"), QStringLiteral("imbrivo-batch")},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("started"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("entries"), int(sources.entries.size())},
        {QStringLiteral("shard"), QJsonObject{{QStringLiteral("index"), command.shardIndex},
                                              {QStringLiteral("count"), command.shardCount},
                                              {QStringLiteral("first"), shard.first},
                                              {QStringLiteral("end"), shard.end}}},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("settings_sha256"), QString::fromLatin1(OutputSettingsHash(command))},
        {QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), font.family},
                                             {QStringLiteral("file"), font.path},
                                             {QStringLiteral("sha256"), FileSha256(font.path)}}},
        {QStringLiteral("libraries"), Libraries()},
    };
    // Only a manifest run gets this object. Its line count is the size of sources.entries, the
    // same number as "entries".
    if (!command.filesFrom.isEmpty()) {
        header.insert(QStringLiteral("manifest"),
                      QJsonObject{{QStringLiteral("path"), command.filesFrom},
                                  {QStringLiteral("lines"), int(sources.entries.size())},
                                  {QStringLiteral("sha256"), QString::fromLatin1(sources.manifestSha256)}});
    }
    return header;
}
