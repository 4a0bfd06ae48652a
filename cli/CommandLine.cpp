// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "engine/JpegOutput.h"
#include "engine/PositionList.h"
#include "engine/WatermarkColors.h"
#include "graphics/PixelLimits.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <optional>

namespace {
// Every option the program knows, built once per parse. The parser answers isSet and values by the
// very objects it was given, so the Options passed to SetUp must be the same instance that
// ReadOptions reads from.
struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
    QCommandLineOption recursive{{QStringLiteral("r"), QStringLiteral("recursive")},
                                 QStringLiteral("Add the pictures of subfolders too, depth first. Symbolic links to "
                                                "folders are not followed; the output folder is skipped.")};
    QCommandLineOption filesFrom{{QStringLiteral("T"), QStringLiteral("files-from")},
                                 QStringLiteral("Read the entries from a manifest, one path a line (- for standard "
                                                "input). Each line is one entry, numbered by its line; relative "
                                                "paths are taken from the manifest's folder (from the current "
                                                "folder for standard input, a pipe or /dev/fd/N)."),
                                 QStringLiteral("FILE")};
    QCommandLineOption null{{QStringLiteral("0"), QStringLiteral("null")},
                            QStringLiteral("The manifest's paths are separated by NUL characters, not lines.")};
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("Print the entries with their numbers and do nothing else.")};
    QCommandLineOption shard{QStringLiteral("shard"),
                             QStringLiteral("Process only shard I of N of the manifest: lines I*L/N to "
                                            "(I+1)*L/N-1 of its L lines, rounded down. Output numbers stay the "
                                            "lines' numbers, so shards never collide. Needs --files-from."),
                             QStringLiteral("I/N")};
    // Takes no value. When it is set, ReadOptions treats every positional argument as a report
    // path instead of a source and skips the source checks.
    QCommandLineOption mergeReports{QStringLiteral("merge-reports"),
                                    QStringLiteral("Merge the reports named as arguments (the shards of one run): "
                                                   "print the totals, the failed entries and the manifest lines "
                                                   "that no report covers. Of a line run more than once, the run "
                                                   "started last counts.")};
    // With no size option at all, ReadOptions sets the width to 600. A given 0 lets the other side
    // decide.
    QCommandLineOption width{{QStringLiteral("w"), QStringLiteral("width")},
                             QStringLiteral("Target width; the height follows. A non-zero width wins over "
                                            "--height. Default: 600 when no size is given."),
                             QStringLiteral("PX")};
    QCommandLineOption height{{QStringLiteral("H"), QStringLiteral("height")},
                              QStringLiteral("Target height, used when the width is 0 or not given."),
                              QStringLiteral("PX")};
    // ReadOptions refuses this together with --width or --height before it reads any of their
    // values.
    QCommandLineOption longEdge{QStringLiteral("long-edge"),
                                QStringLiteral("The longer side gets PX. Not together with --width or --height."),
                                QStringLiteral("PX")};
    QCommandLineOption noEnlarge{QStringLiteral("no-enlarge"),
                                 QStringLiteral("A picture smaller than the target keeps its size (it is still "
                                                "framed and watermarked).")};
    QCommandLineOption border{{QStringLiteral("b"), QStringLiteral("border")},
                              QStringLiteral("A border from the border list by its name, or a PNG file."),
                              QStringLiteral("NAME|FILE.png")};
    QCommandLineOption text{QStringLiteral("text"), QStringLiteral("Text watermark."), QStringLiteral("TEXT")};
    QCommandLineOption textSize{QStringLiteral("text-size"),
                                QStringLiteral("Text watermark size in points, 1 to 32767 (default 9)."),
                                QStringLiteral("PT")};
    QCommandLineOption textColor{QStringLiteral("text-color"),
                                 QStringLiteral("Text watermark colour: #RRGGBB or one of 黑色 白色 红色 黄色 蓝色 "
                                                "绿色 (default black)."),
                                 QStringLiteral("COLOR")};
    QCommandLineOption textPos{QStringLiteral("text-pos"),
                               QStringLiteral("Text watermark position (default bottom-right)."),
                               QStringLiteral("POS")};
    QCommandLineOption picture{QStringLiteral("picture"), QStringLiteral("Picture watermark, a PNG file."),
                               QStringLiteral("FILE.png")};
    QCommandLineOption picturePos{QStringLiteral("picture-pos"),
                                  QStringLiteral("Picture watermark position (default center)."),
                                  QStringLiteral("POS")};
    QCommandLineOption outputDir{{QStringLiteral("o"), QStringLiteral("output-dir")},
                                 QStringLiteral("Output folder; it must exist and be writable unless --mkdir is "
                                                "given. Default: the window's default output folder."),
                                 QStringLiteral("DIR")};
    QCommandLineOption makeDir{QStringLiteral("mkdir"), QStringLiteral("Make the output folder if it is missing.")};
    // The default depends on --names, so ReadOptions reads --names before choosing it. An explicit
    // empty value is allowed and gives no prefix.
    QCommandLineOption prefix{{QStringLiteral("p"), QStringLiteral("prefix")},
                              QStringLiteral("File-name prefix, without \"/\" (default QZPic; empty with "
                                             "--names source)."),
                              QStringLiteral("TEXT")};
    QCommandLineOption startNumber{QStringLiteral("start-number"),
                                   QStringLiteral("The first entry's number (default 0)."), QStringLiteral("N")};
    QCommandLineOption digits{QStringLiteral("digits"),
                              QStringLiteral("Least number of digits in a number, 1 to 10 (default 4)."),
                              QStringLiteral("N")};
    QCommandLineOption names{QStringLiteral("names"),
                             QStringLiteral("numbered: prefix + the entry's number + .jpg (default); source: "
                                            "prefix + the source's name without its last extension + .jpg."),
                             QStringLiteral("numbered|source")};
    QCommandLineOption quality{QStringLiteral("quality"), QStringLiteral("JPEG quality, 0 to 100 (default 80)."),
                               QStringLiteral("Q")};
    QCommandLineOption skipExisting{QStringLiteral("skip-existing"),
                                    QStringLiteral("Skip an entry whose output is already a whole JPEG.")};
    QCommandLineOption keepMetadata{QStringLiteral("keep-metadata"),
                                    QStringLiteral("none: no metadata (default); copyright: the author and rights "
                                                   "fields of EXIF, XMP and IPTC; all: EXIF, XMP and IPTC, with "
                                                   "orientation 1, the output's size, no thumbnail and no colour "
                                                   "profile."),
                                    QStringLiteral("none|copyright|all")};
    QCommandLineOption stripGps{QStringLiteral("strip-gps"),
                                QStringLiteral("Keep no GPS position and no place field (city, state, country, "
                                               "location), whatever --keep-metadata keeps.")};
    QCommandLineOption keepDates{QStringLiteral("keep-dates"),
                                 QStringLiteral("Give each output its source's modification time.")};
    // ReadOptions accepts 1 to 1024. Leaving it out keeps the CommandLine default of 0.
    QCommandLineOption threads{QStringLiteral("threads"),
                               QStringLiteral("Reading threads (default: the CPUs this process may use)."),
                               QStringLiteral("N")};
    // The accepted range is 16 to 2^30 MB. Leaving it out keeps 0.
    QCommandLineOption memory{
        QStringLiteral("memory"),
        QStringLiteral("Lowers the memory budget (MB) for the pictures read ahead and read whole; by "
                       "default 1/16 of the usable memory, 64 to 192 MB."),
        QStringLiteral("MB")};
    QCommandLineOption report{QStringLiteral("report"),
                              QStringLiteral("Write a JSON Lines report: a header, one object per entry, a "
                                             "summary (- for standard output)."),
                              QStringLiteral("FILE")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("No progress and no error lines on standard error.")};

    // Registers the options and the single SOURCE positional argument. QCommandLineParser lists
    // options in --help in the order they are added, so this list also sets the help's order.
    void AddTo(QCommandLineParser &parser) const
    {
        parser.addOptions({help,         version,     recursive, filesFrom, null,       list,         shard,
                           mergeReports, width,       height,    longEdge,  noEnlarge,  border,       text,
                           textSize,     textColor,   textPos,   picture,   picturePos, outputDir,    makeDir,
                           prefix,       startNumber, digits,    names,     quality,    skipExisting, keepMetadata,
                           stripGps,     keepDates,   threads,   memory,    report,     quiet});
        parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                     QStringLiteral("Picture files, and folders whose pictures are added."),
                                     QStringLiteral("[SOURCE...]"));
    }
};

// The option's last value: as GNU tools do, a repeated option overrides.
QString Last(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    // values() holds one entry per occurrence, so "--quality 50 --quality 90" gives 90. An unset
    // option gives an empty string, which callers treat as "not given".
    const QStringList values = parser.values(option);
    return values.isEmpty() ? QString() : values.last();
}

QString Name(const QCommandLineOption &option)
{
    // The constructors list the short name first and the long one last, so {"w", "width"} gives
    // "--width" and a single-name option gives its only name. Error lines therefore always name
    // the long form.
    return QStringLiteral("--") + option.names().last();
}

// A whole number from minimum to maximum, or the line that says why not.
std::optional<qint64> Number(const QString &text, const QCommandLineOption &option, qint64 minimum, qint64 maximum,
                             QString &error)
{
    // Only an optional minus and ASCII digits pass, so "+5", " 5", "5px", "0x10" and the empty
    // string are all "not a whole number". The pattern is static, so it is compiled once.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool ok = digits.match(text).hasMatch();
    // toLongLong can still fail for a digit string beyond qint64's range, such as twenty nines.
    // That clears ok, and the value is also reported as not a whole number.
    const qint64 value = ok ? text.toLongLong(&ok) : 0;
    // A negative value against a non-negative range gets its own message: --quality -3 says "is
    // negative", while --quality 101 says "is outside 0 to 100".
    if (!ok)
        error = QStringLiteral("%1: '%2' is not a whole number").arg(Name(option), text);
    else if (value < 0 && minimum >= 0)
        error = QStringLiteral("%1: '%2' is negative").arg(Name(option), text);
    else if (value < minimum || value > maximum)
        error = QStringLiteral("%1: %2 is outside %3 to %4").arg(Name(option), text).arg(minimum).arg(maximum);
    else
        return value;
    // Every branch that does not return the value has set error, so callers only need to test the
    // optional.
    return std::nullopt;
}

std::optional<int> Position(const QString &text, const QCommandLineOption &option, QString &error)
{
    // PositionIndexOf decides which names are valid. The index it returns is stored unchanged in
    // the request.
    const std::optional<int> index = PositionIndexOf(text);
    if (!index)
        error = QStringLiteral("%1: unknown position '%2' (bottom-right, bottom-left, top-left, top-right, center, "
                               "or 右下 左下 左上 右上 居中)")
                    .arg(Name(option), text);
    return index;
}

// Reads every option into command; false with error set at the first bad one.
bool ReadOptions(const QCommandLineParser &parser, const Options &o, CommandLine &command, QString &error)
{
    // Fills command field by field. Options that are not given keep the defaults of CommandLine
    // and CompositionRequest, except the two positions, which are always written here.
    CompositionRequest &request = command.request;
    const bool sizeGiven = parser.isSet(o.width) || parser.isSet(o.height);
    // Checked before any number is read, so "--long-edge x --width 5" reports the conflict, not
    // the bad number.
    if (parser.isSet(o.longEdge) && sizeGiven) {
        error = QStringLiteral("--long-edge cannot be given together with --width or --height");
        return false;
    }
    if (parser.isSet(o.longEdge)) {
        // The range is 1 to MaxBitmapSide. Here 0 is refused, while --width and --height accept
        // it.
        const auto edge = Number(Last(parser, o.longEdge), o.longEdge, 1, MaxBitmapSide, error);
        if (!edge)
            return false;
        request.longEdge = qint32(*edge);
    } else if (sizeGiven) {
        // Pairs each option with the request field it fills, so width and height share one
        // read-and-range path. An option that is not set leaves its field untouched.
        for (const auto &[option, side] :
             {std::pair{&o.width, &request.width}, std::pair{&o.height, &request.height}}) {
            if (!parser.isSet(*option))
                continue;
            const auto value = Number(Last(parser, *option), *option, 0, MaxBitmapSide, error);
            if (!value)
                return false;
            *side = qint32(*value);
        }
        // Tested after both sides are read. "--width 0 --height 0" fails here, while "--width 0
        // --height 400" passes and the height decides the size.
        if (request.width == 0 && request.height == 0) {
            error = QStringLiteral("the width and the height cannot both be 0");
            return false;
        }
    } else {
        // No size option at all: the width becomes 600 and the height keeps the request's default.
        request.width = 600;
    }
    request.noEnlarge = parser.isSet(o.noEnlarge);

    request.watermarkText = Last(parser, o.text);
    if (parser.isSet(o.textSize)) {
        // 1 to 32767 points. When the option is not given, the request keeps its own size.
        const auto size = Number(Last(parser, o.textSize), o.textSize, 1, 32767, error);
        if (!size)
            return false;
        request.watermarkFontSize = int(*size);
    }
    if (parser.isSet(o.textColor)) {
        // ColorValueOf decides which spellings are valid. The error reads the raw value again to
        // quote it.
        const std::optional<qint32> color = ColorValueOf(Last(parser, o.textColor));
        if (!color) {
            error = QStringLiteral("--text-color: unknown colour '%1' (#RRGGBB, or 黑色 白色 红色 黄色 蓝色 绿色)")
                        .arg(Last(parser, o.textColor));
            return false;
        }
        request.watermarkColor = *color;
    }
    // The positions are set to their start values first, then each given option overrides its own
    // position.
    request.textPosition = TextPositionStart;
    request.picturePosition = PicturePositionStart;
    if (parser.isSet(o.textPos)) {
        const auto index = Position(Last(parser, o.textPos), o.textPos, error);
        if (!index)
            return false;
        request.textPosition = *index;
    }
    if (parser.isSet(o.picturePos)) {
        const auto index = Position(Last(parser, o.picturePos), o.picturePos, error);
        if (!index)
            return false;
        request.picturePosition = *index;
    }
    // An option that is not given yields an empty string, which means no border or no picture. No
    // file is looked for here.
    command.border = Last(parser, o.border);
    command.picture = Last(parser, o.picture);
    // isSet with an empty value means an explicit empty argument such as "--border=". That would
    // look the same as giving no border at all, so it is refused.
    if (parser.isSet(o.border) && command.border.isEmpty()) {
        error = QStringLiteral("--border: no name or file given");
        return false;
    }
    if (parser.isSet(o.picture) && command.picture.isEmpty()) {
        error = QStringLiteral("--picture: no file given");
        return false;
    }

    command.outputDir = Last(parser, o.outputDir);
    // An empty outputDir means the default folder, so an explicitly empty value is refused rather
    // than silently taken as the default.
    if (parser.isSet(o.outputDir) && command.outputDir.isEmpty()) {
        error = QStringLiteral("--output-dir: no folder given");
        return false;
    }
    command.makeOutputDir = parser.isSet(o.makeDir);
    if (parser.isSet(o.names)) {
        const QString names = Last(parser, o.names);
        // Compared exactly, so "Numbered" or "src" fall through to the error.
        if (names == QLatin1String("numbered")) {
            command.names = CommandLine::Names::Numbered;
        } else if (names == QLatin1String("source")) {
            command.names = CommandLine::Names::Source;
        } else {
            error = QStringLiteral("--names: '%1' is neither numbered nor source").arg(names);
            return false;
        }
    }
    // Needs the --names result just read. With source names and no --prefix the prefix is empty;
    // with numbered names it is DefaultFileNamePrefix.
    const bool numbered = command.names == CommandLine::Names::Numbered;
    command.prefix = parser.isSet(o.prefix) ? Last(parser, o.prefix) : numbered ? DefaultFileNamePrefix : QString();
    // A "/" would turn the prefix into a path, so it is refused. Backslashes and other characters
    // pass.
    if (command.prefix.contains(QLatin1Char('/'))) {
        error = QStringLiteral("--prefix: '%1' holds a \"/\"").arg(command.prefix);
        return false;
    }
    if (parser.isSet(o.startNumber)) {
        // At most 999999999, nine digits, so the value fits in an int.
        const auto start = Number(Last(parser, o.startNumber), o.startNumber, 0, 999999999, error);
        if (!start)
            return false;
        command.startNumber = int(*start);
    }
    if (parser.isSet(o.digits)) {
        // 1 to 10 digits of zero padding; the default of 4 comes from CommandLine.
        const auto digits = Number(Last(parser, o.digits), o.digits, 1, 10, error);
        if (!digits)
            return false;
        command.digits = int(*digits);
    }
    if (parser.isSet(o.quality)) {
        // 0 to 100; the default of 80 comes from CommandLine.
        const auto quality = Number(Last(parser, o.quality), o.quality, 0, 100, error);
        if (!quality)
            return false;
        command.quality = int(*quality);
    }
    command.skipExisting = parser.isSet(o.skipExisting);
    if (parser.isSet(o.keepMetadata)) {
        const std::optional<KeptMetadata> keep = KeptMetadataOf(Last(parser, o.keepMetadata));
        if (!keep) {
            error = QStringLiteral("--keep-metadata: '%1' is none of none, copyright and all")
                        .arg(Last(parser, o.keepMetadata));
            return false;
        }
        command.metadata.keep = *keep;
    }
    // --strip-gps is read whether or not any metadata is kept, and it is stored in the same
    // MetadataChoice.
    command.metadata.stripPlaces = parser.isSet(o.stripGps);
    command.keepDates = parser.isSet(o.keepDates);

    if (parser.isSet(o.threads)) {
        const auto threads = Number(Last(parser, o.threads), o.threads, 1, 1024, error);
        if (!threads)
            return false;
        command.threads = int(*threads);
    }
    if (parser.isSet(o.memory)) {
        const auto memory = Number(Last(parser, o.memory), o.memory, 16, qint64(1) << 30, error);
        if (!memory)
            return false;
        command.memoryMB = *memory;
    }
    command.report = Last(parser, o.report);
    // An empty report path means no report, so an explicitly empty value is refused.
    if (parser.isSet(o.report) && command.report.isEmpty()) {
        error = QStringLiteral("--report: no file given");
        return false;
    }
    command.quiet = parser.isSet(o.quiet);

    command.recursive = parser.isSet(o.recursive);
    command.filesFrom = Last(parser, o.filesFrom);
    // An empty filesFrom means no manifest, so an explicitly empty value is refused.
    if (parser.isSet(o.filesFrom) && command.filesFrom.isEmpty()) {
        error = QStringLiteral("--files-from: no file given");
        return false;
    }
    command.nullSeparated = parser.isSet(o.null);
    command.list = parser.isSet(o.list);
    // The positional arguments in their given order, with the options already removed by the
    // parser.
    command.sources = parser.positionalArguments();
    // In merge mode the positional arguments are the report files. Returning here skips the shard,
    // manifest and source checks below.
    if (parser.isSet(o.mergeReports)) {
        command.mergeReports = true;
        command.reports = command.sources;
        command.sources.clear();
        if (command.reports.isEmpty()) {
            error = QStringLiteral("--merge-reports: no reports given");
            return false;
        }
        return true;
    }
    if (parser.isSet(o.shard)) {
        // At most nine digits on each side, so toInt cannot overflow. The captures are read before
        // hasMatch is tested; a failed match gives empty captures, which toInt turns into 0, and
        // the next test rejects the value anyway.
        static const QRegularExpression shardPattern(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
        const QRegularExpressionMatch match = shardPattern.match(Last(parser, o.shard));
        const int index = match.captured(1).toInt();
        const int count = match.captured(2).toInt();
        // "1/3" passes, while "3/3", "0/0", "-1/3" and "1/ 3" all fail.
        if (!match.hasMatch() || count < 1 || index >= count) {
            error = QStringLiteral("--shard: '%1' is not I/N with 0 <= I < N").arg(Last(parser, o.shard));
            return false;
        }
        // Shards only divide a manifest's lines, so a run from SOURCE arguments cannot be sharded.
        if (!parser.isSet(o.filesFrom)) {
            error = QStringLiteral("--shard needs --files-from");
            return false;
        }
        // Refused outright whatever the manifest holds. Only numbered names may be split into
        // shards.
        if (command.names == CommandLine::Names::Source) {
            error = QStringLiteral("--names source cannot be given together with --shard");
            return false;
        }
        command.shardIndex = index;
        command.shardCount = count;
    }
    // These checks come after the shard test, so a bad shard is reported first.
    if (parser.isSet(o.filesFrom) && !command.sources.isEmpty()) {
        error = QStringLiteral("give either SOURCE arguments or --files-from, not both");
        return false;
    }
    // --null only sets the manifest's separator, so it is meaningless without one.
    if (command.nullSeparated && !parser.isSet(o.filesFrom)) {
        error = QStringLiteral("--null needs --files-from");
        return false;
    }
    // Without a manifest, at least one SOURCE is needed.
    if (!parser.isSet(o.filesFrom) && command.sources.isEmpty()) {
        error = QStringLiteral("no pictures or folders given");
        return false;
    }
    return true;
}

void SetUp(QCommandLineParser &parser, const Options &options)
{
    // A single-dash word such as "-rq" is read as -r -q, so no long option can be written with one
    // dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options may follow sources, so "a.jpg -q" sets quiet. Only "--" makes later words
    // positional.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setApplicationDescription(
        QStringLiteral("Scales pictures (JPG, GIF, PNG, BMP) in proportion, adds a border, a text watermark and a "
                       "picture watermark, and saves each as a JPEG file, as Imbrivo's start button does."));
    options.AddTo(parser);
}
}

ParsedCommandLine ParseCommandLine(const QStringList &arguments)
{
    // A fresh Options and parser are made on each call, so nothing is shared between calls.
    const Options options;
    QCommandLineParser parser;
    SetUp(parser, options);
    ParsedCommandLine parsed;
    // QCommandLineParser fails on an unknown option or a missing value. Its errorText becomes the
    // one error line, and the command stays at its defaults.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    // Help and version are checked before any value is validated, so "--help --quality 500" still
    // shows help. Help wins over version.
    if (parser.isSet(options.help)) {
        parsed.command.help = true;
        return parsed;
    }
    if (parser.isSet(options.version)) {
        parsed.command.version = true;
        return parsed;
    }
    // The bool result is not needed: every false path in ReadOptions sets error, so a non-empty
    // parsed.error signals the failure.
    ReadOptions(parser, options, parsed.command, parsed.error);
    return parsed;
}

QString CommandLineHelp()
{
    // Uses the same SetUp as ParseCommandLine, so the help lists exactly the options that are
    // parsed.
    const Options options;
    QCommandLineParser parser;
    SetUp(parser, options);
    // The usage line names the program, not the path it was started by.
    QString help = parser.helpText();
    // Replaces everything before the first newline and keeps the newline itself, so only the usage
    // line changes.
    help.replace(0, help.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: imbrivo-batch [OPTION]... [SOURCE]..."));
    return help +
           QStringLiteral(
               "\nPositions: bottom-right, bottom-left, top-left, top-right, center (or 右下 左下 左上 右上 居中).\n"
               "Exit status: 0 when every entry was written or skipped without an error line; 1 when some entry\n"
               "failed or carries an error line; 2 for a usage or set-up error (nothing written) or a report\n"
               "that could not be written; 130 after SIGINT and 143 after SIGTERM (no partial file is left).\n");
}
