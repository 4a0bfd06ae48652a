// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"
#include "cli/Shard.h"
#include "desktop/StatusLine.h"
#include "engine/ComposeRules.h"
#include "engine/ImageComposer.h"
#include "engine/JpegOutput.h"
#include "engine/PositionList.h"
#include "graphics/MemoryBudget.h"
#include "mainform/BatchRun.h"
#include "mainform/JobSettings.h"
#include "mainform/PositionBoxes.h"
#include "mainform/StartValues.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/TestSupport.h"
#include "ui/ui_frmMain.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace {
// Path of the batch program that every RunBatch and shell helper below starts, fixed at build time
// by the IMBRIVO_BATCH macro.
const QString Program = QStringLiteral(IMBRIVO_BATCH);
// Folder of the ready-made picture files (progressive.jpg, cmyk.jpg and the rest), also fixed at
// build time, read by several tests as sources.
const QString Fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR);

// A StatusLine that drops every status text, so that sameBytesAsTheWindow can drive the window's
// BatchRun without a visible status bar.
class QuietStatusLine : public StatusLine
{
public:
    void ShowStatus(const QString &) override {}
};

// A picture with detail in it, so that its JPEG is not trivial.
QImage Pattern(int width, int height, int seed)
{
    // Each channel is a simple sum taken modulo 256. For x = 2, y = 3 and seed 1: red (14 + 31) %
    // 256 = 45, green (15 + 2) = 17, blue (6 + 1) = 7. Only red and blue depend on the seed, so
    // two pictures of one size with different seeds still differ pixel by pixel.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + seed * 31) % 256, (y * 5 + x) % 256, (x * y + seed) % 256));
    }
    return picture;
}

// An unreadable or absent file gives an empty array rather than an error, so a comparison against
// a file that was never written fails as a plain byte mismatch.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one run of the program leaves: exit code plus everything it wrote to standard output and
// standard error.
struct Run
{
    // Stays -1 when the process did not exit normally, for example when it crashed or died from a
    // signal, so no test mistakes that for exit code 0, 1 or 2.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program with QString arguments, writes input to its standard input and then closes
// that channel. Closing matters for "-T -": the program reads its list from standard input until
// end of file. An empty workingFolder leaves QProcess in the test's own current folder.
Run RunBatch(const QStringList &arguments, const QString &workingFolder = QString(), const QByteArray &input = {},
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    process.write(input);
    process.closeWriteChannel();
    // Waits at most 60000 ms. Both output channels are read in full only after the wait, and the
    // exit code comes from the process itself.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The report's objects, one a line.
QList<QJsonObject> ReportLines(const QByteArray &text)
{
    // A report is JSON Lines: each non-empty line is parsed on its own. The trailing newline
    // leaves an empty last piece, which is skipped. A line that does not parse yields an empty
    // QJsonObject, so a test that indexes a field of a broken line sees an empty value rather than
    // a crash.
    QList<QJsonObject> lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// Only regular, non-hidden files, sorted by name. Tests that must also see dot-named leftovers
// list the folder themselves with QDir::Hidden.
QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Runs imbrivo-batch with arguments as bytes, which QProcess would take as text.
Run RunBatchWithBytes(const QList<QByteArray> &arguments, const QString &workingFolder)
{
    // Each argument is followed by a NUL byte and the whole block goes to bash's standard input.
    // mapfile -d '' splits it back into an array with the bytes untouched. "$0" is Program. exec
    // replaces the shell, so the exit code is the program's own. Redirecting from /dev/null keeps
    // the program from reading the argument bytes as its own input.
    QByteArray input;
    for (const QByteArray &argument : arguments)
        input += argument + '\0';
    QProcess shell;
    shell.setWorkingDirectory(workingFolder);
    shell.start("bash", {"-c", "mapfile -d '' arguments; exec \"$0\" \"${arguments[@]}\" < /dev/null", Program});
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1, shell.readAllStandardOutput(),
            shell.readAllStandardError()};
}

// The bytes a report's source_bytes stands for: \\ is a backslash, \xHH a byte.
QByteArray Unescaped(const QString &escaped)
{
    // Worked example: for the text a\xb2, 'a' is copied. At the backslash the next character is
    // 'x', not a second backslash, so the two characters after it, "b2", are read as hexadecimal
    // into the byte 0xB2, and at moves on by three. A doubled backslash gives one backslash. Every
    // other character is taken as a single byte of its code value.
    QByteArray bytes;
    for (qsizetype at = 0; at < escaped.size(); ++at) {
        if (escaped[at] != QLatin1Char('\\'))
            bytes += char(escaped[at].unicode());
        else if (escaped.mid(at + 1, 1) == QLatin1String("\\"))
            bytes += '\\', ++at;
        else
            bytes += char(escaped.mid(at + 2, 2).toInt(nullptr, 16)), at += 3;
    }
    return bytes;
}
}

// Each private slot is one QTest test. Each slot ending in _data fills the rows for the slot of
// the same name, and that slot then runs once per row.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void targetSize_data();
    void targetSize();
    void setupErrorsWriteNothing_data();
    void setupErrorsWriteNothing();
    void brokenPicturesFailAndTheRestIsWritten();
    void nothingToDoIsNoError();
    void manifestKeepsItsLines();
    void foldersAddTheirPicturesOnce();
    void foreignNamesGoThroughEveryWayIn_data();
    void foreignNamesGoThroughEveryWayIn();
    void sourceNamesNeverOverwrite();
    void skipExistingRewritesOnlyCutFiles();
    void signalStopsAfterWholeFiles_data();
    void signalStopsAfterWholeFiles();
    void sameBytesAsTheWindow();
    void shardsCoverEveryLineOnce_data();
    void shardsCoverEveryLineOnce();
    void shardsThroughParallelAreTheUnshardedRun();
    void mergeFindsGapsFailuresAndDisagreements();
    void failingSyncLeavesTheEarlierFile();
    void memoryBudgetFollowsTheLimits_data();
    void memoryBudgetFollowsTheLimits();
    void temporaryFiles_data();
    void temporaryFiles();
};

// clang-format off
void TestCli::parse_data()
{
    // Each row gives the arguments after the program name and the expected result. The result is
    // either a piece of the error text, or the parsed size and quality when no error is expected.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // a part of the error line; empty for none
    QTest::addColumn<QList<int>>("size"); // width, height, long edge
    QTest::addColumn<int>("quality");

    // Rows that expect an error return before the size and quality are compared, so their columns
    // only need to be present.
    const QList<int> none;
    // With no size option the width is 600 and the quality 80, both by default.
    QTest::newRow("default width") << QStringList{"a.jpg"} << "" << QList<int>{600, 0, 0} << 80;
    QTest::newRow("height only") << QStringList{"-H", "300", "a.jpg"} << "" << QList<int>{0, 300, 0} << 80;
    // Width and height are both kept as given (600 and 100). The row's name says width decides
    // when both are set; that choice is made later, not by parsing.
    QTest::newRow("width wins") << QStringList{"-w600", "--height=100", "a.jpg"} << ""
                                << QList<int>{600, 100, 0} << 80;
    // A repeated option overrides the earlier one: 5 is replaced by 7.
    QTest::newRow("last one counts") << QStringList{"-w", "5", "--width", "7", "a.jpg"} << ""
                                     << QList<int>{7, 0, 0} << 80;
    QTest::newRow("long edge") << QStringList{"--long-edge", "1600", "--quality", "95", "a.jpg"} << ""
                               << QList<int>{0, 0, 1600} << 95;
    QTest::newRow("options after sources") << QStringList{"a.jpg", "-w", "10"} << "" << QList<int>{10, 0, 0} << 80;
    QTest::newRow("unknown flag") << QStringList{"--bogus", "a.jpg"} << "Unknown option 'bogus'" << none << 0;
    QTest::newRow("missing value") << QStringList{"a.jpg", "--width"} << "Missing value after '--width'" << none
                                   << 0;
    QTest::newRow("not a number") << QStringList{"-w", "12px", "a.jpg"} << "--width: '12px' is not a whole number"
                                  << none << 0;
    QTest::newRow("negative") << QStringList{"-H", "-5", "a.jpg"} << "--height: '-5' is negative" << none << 0;
    // 32767 is the largest accepted width; one more is refused with the range in the message.
    QTest::newRow("over the limit") << QStringList{"-w", "32768", "a.jpg"} << "--width: 32768 is outside 0 to 32767"
                                    << none << 0;
    QTest::newRow("both 0") << QStringList{"-w", "0", "-H", "0", "a.jpg"} << "cannot both be 0" << none << 0;
    // The height defaults to 0, so a width of 0 alone already makes both 0.
    QTest::newRow("only width 0") << QStringList{"-w", "0", "a.jpg"} << "cannot both be 0" << none << 0;
    QTest::newRow("long edge with width") << QStringList{"--long-edge", "9", "-w", "5", "a.jpg"}
                                          << "--long-edge cannot be given together" << none << 0;
    QTest::newRow("quality") << QStringList{"--quality", "101", "a.jpg"} << "--quality: 101 is outside 0 to 100"
                             << none << 0;
    QTest::newRow("text size") << QStringList{"--text-size", "0", "a.jpg"} << "--text-size: 0 is outside 1 to 32767"
                               << none << 0;
    QTest::newRow("prefix with /") << QStringList{"-p", "a/b", "a.jpg"} << "--prefix: 'a/b' holds a \"/\"" << none
                                   << 0;
    QTest::newRow("position") << QStringList{"--text-pos", "middle", "a.jpg"} << "unknown position 'middle'" << none
                              << 0;
    QTest::newRow("colour") << QStringList{"--text-color", "#12345", "a.jpg"} << "unknown colour '#12345'" << none
                            << 0;
    QTest::newRow("names") << QStringList{"--names", "random", "a.jpg"} << "neither numbered nor source" << none
                           << 0;
    QTest::newRow("no sources") << QStringList{"-w", "5"} << "no pictures or folders given" << none << 0;
    QTest::newRow("sources and a list") << QStringList{"-T", "list.txt", "a.jpg"} << "not both" << none << 0;
    QTest::newRow("null without a list") << QStringList{"-0", "a.jpg"} << "--null needs --files-from" << none << 0;
    // Only the parse is checked here, so m.txt need not exist.
    QTest::newRow("shard") << QStringList{"-T", "m.txt", "--shard", "2/3"} << "" << QList<int>{600, 0, 0} << 80;
    // The shard index must be below the count: 2/3 is accepted, 3/3 is refused.
    QTest::newRow("shard past the end") << QStringList{"-T", "m.txt", "--shard", "3/3"} << "--shard: '3/3' is not I/N"
                                        << none << 0;
    QTest::newRow("no shards") << QStringList{"-T", "m.txt", "--shard", "0/0"} << "is not I/N" << none << 0;
    QTest::newRow("malformed shard") << QStringList{"-T", "m.txt", "--shard", "1-3"} << "is not I/N" << none << 0;
    QTest::newRow("shard without a list") << QStringList{"--shard", "0/2", "a.jpg"} << "--shard needs --files-from"
                                          << none << 0;
    QTest::newRow("shard with source names") << QStringList{"-T", "m.txt", "--shard", "0/2", "--names", "source"}
                                             << "--names source cannot be given together with --shard" << none << 0;
    // --merge-reports is its own mode and needs at least one report path after it.
    QTest::newRow("merge without reports") << QStringList{"--merge-reports"} << "no reports given" << none << 0;
}
// clang-format on

void TestCli::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QList<int>, size);
    QFETCH(int, quality);

    // The program name is prepended as the first argument, as a real command line carries it.
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{"imbrivo-batch"} + arguments);
    if (!error.isEmpty()) {
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        // Every error is a single line, matching the one-line standard error that
        // setupErrorsWriteNothing expects from the program.
        QVERIFY(!parsed.error.contains('\n'));
        return;
    }
    QCOMPARE(parsed.error, QString());
    const CompositionRequest &request = parsed.command.request;
    QCOMPARE((QList<int>{request.width, request.height, request.longEdge}), size);
    QCOMPARE(parsed.command.quality, quality);
    // Whatever the row, the output prefix stays at its default when -p is not given.
    QCOMPARE(parsed.command.prefix, QString("QZPic"));
}

void TestCli::targetSize_data()
{
    // The braces give the width, the height, the long edge and, as the rows' names show, a flag
    // that forbids enlarging.
    QTest::addColumn<TargetSize>("target");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("result");

    // Worked example: a width of 600 on 1024×768 keeps the aspect, so the height is 768 × 600 /
    // 1024 = 450.
    QTest::newRow("width") << TargetSize{600, 0} << QSize(1024, 768) << QSize(600, 450);
    QTest::newRow("long edge, landscape") << TargetSize{0, 0, 1600} << QSize(4000, 3000) << QSize(1600, 1200);
    // In portrait the long edge is the height: 4000 becomes 1600, and 3000 becomes 3000 × 1600 /
    // 4000 = 1200.
    QTest::newRow("long edge, portrait") << TargetSize{0, 0, 1600} << QSize(3000, 4000) << QSize(1200, 1600);
    QTest::newRow("long edge, square") << TargetSize{0, 0, 100} << QSize(500, 500) << QSize(100, 100);
    // With enlarging forbidden, an 800×600 picture under a long edge of 1600 stays as it is; it is
    // not stretched to 1600×1200.
    QTest::newRow("no enlarging a small one") << TargetSize{0, 0, 1600, true} << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("no enlarging, shrinks") << TargetSize{600, 0, 0, true} << QSize(1024, 768) << QSize(600, 450);
    // A height of 300 would blow 400×200 up to 600×300. The flag keeps the original size instead.
    QTest::newRow("no enlarging by height") << TargetSize{0, 300, 0, true} << QSize(400, 200) << QSize(400, 200);
}

void TestCli::targetSize()
{
    QFETCH(TargetSize, target);
    QFETCH(QSize, picture);
    QFETCH(QSize, result);
    // ComposedSize holds its sides in a type other than int, so both sides are cast before the
    // comparison.
    const ComposedSize size = ApplyTargetSize(target, picture.width(), picture.height());
    QCOMPARE(QSize(int(size.width), int(size.height)), result);
}

// clang-format off
void TestCli::setupErrorsWriteNothing_data()
{
    // Every path is relative to the temporary folder that the test makes: src holds one picture,
    // src/a.png is a file, and locked is a folder without write permission.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing output folder") << QStringList{"-o", "gone", "src"} << "--output-dir: 'gone' is not a folder";
    QTest::newRow("output folder is a file") << QStringList{"-o", "src/a.png", "src"} << "is not a folder";
    QTest::newRow("unwritable output folder") << QStringList{"-o", "locked", "src"} << "is not writable";
    QTest::newRow("unreadable list") << QStringList{"-T", "nolist.txt"} << "--files-from: cannot read 'nolist.txt'";
    // The name is not a file path, so it is looked up in the program's list of borders and is not
    // found there.
    QTest::newRow("unknown border") << QStringList{"-b", "没有这个", "src"} << "'没有这个' is not in the border list";
    QTest::newRow("unreadable border") << QStringList{"-b", "broken.png", "src"}
                                       << "--border: cannot read the picture 'broken.png'";
    QTest::newRow("unreadable watermark") << QStringList{"--picture", "nomark.png", "src"}
                                          << "--picture: cannot read the picture 'nomark.png'";
    // The report's folder does not exist, so the report cannot be opened; this too is refused
    // before any picture is written.
    QTest::newRow("report folder missing") << QStringList{"--report", "no/such/r.jsonl", "src"}
                                           << "--report: cannot write 'no/such/r.jsonl'";
    QTest::newRow("bad option") << QStringList{"--quality", "x", "src"} << "--quality: 'x' is not a whole number";
}
// clang-format on

void TestCli::setupErrorsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    // root ignores file permissions, so the locked folder would be writable and the expected
    // refusal would not come.
    if (QTest::currentDataTag() == QLatin1String("unwritable output folder") && ::geteuid() == 0)
        QSKIP("permissions do not hold for root");
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    QDir(dir.path()).mkpath("out");
    QDir(dir.path()).mkpath("locked");
    // Owner read and execute only: the folder can be listed but not written into.
    QFile(dir.filePath("locked")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WritePicture(dir.filePath("src/a.png"), Pattern(40, 30, 1));
    // A file whose contents cannot be decoded as a picture, for the "unreadable border" row.
    WriteBytes(dir.filePath("broken.png"), "\x89PNG\r\n\x1a\n broken");

    // An -o out is added unless the row names its own output, so the check below that out stays
    // empty applies to every row.
    QStringList withOutput = arguments;
    if (!arguments.contains("-o"))
        withOutput << "-o"
                   << "out";
    const Run run = RunBatch(withOutput, dir.path());
    // Setup errors exit with 2 and print exactly one prefixed line on standard error, nothing on
    // standard output, and write no file into either folder.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    QVERIFY2(run.err.startsWith("imbrivo-batch: "), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Files(dir.filePath("out")), QStringList());
    QCOMPARE(Files(dir.filePath("locked")), QStringList());
    // Write permission is given back so that QTemporaryDir can delete the folder when the test
    // ends.
    QFile(dir.filePath("locked"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestCli::brokenPicturesFailAndTheRestIsWritten()
{
    // Four sources: two that read (a.png, c.bmp) and two that do not (b.jpg and d.gif).
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    WritePicture(dir.filePath("src/a.png"), Pattern(120, 80, 1));
    const QByteArray jpeg = Bytes(Fixtures + "/progressive.jpg");
    // Only the first half of a real JPEG, so the file starts out valid and then stops.
    WriteBytes(dir.filePath("src/b.jpg"), jpeg.left(jpeg.size() / 2));
    WritePicture(dir.filePath("src/c.bmp"), Pattern(60, 90, 3), "bmp");
    WriteBytes(dir.filePath("src/d.gif"), "not a picture");

    // The same run as below, plus a border file that does not exist.
    const Run run = RunBatch({"src", "-o", "out", "--mkdir", "-w", "60", "--report", "-", "--prefix", "P",
                              "--start-number", "7", "--digits", "2", "--quality", "70", "-b", "missing/frame.png"},
                             dir.path());
    // A border that cannot be read at all is refused before the run.
    QCOMPARE(run.exitCode, 2);
    // --mkdir may already have made out, but nothing may be written into it.
    QVERIFY(!QFileInfo::exists(dir.filePath("out")) || Files(dir.filePath("out")).isEmpty());

    // Entries take their numbers from their place in the run even when they fail: a = 7, b = 8, c
    // = 9, d = 10. So only P07 and P09 appear. The trailing slash in "out/" must give the same
    // folder.
    const Run good = RunBatch({"src", "-o", "out/", "--mkdir", "-w", "60", "--report", "-", "--prefix", "P",
                               "--start-number", "7", "--digits", "2", "--quality", "70", "-q"},
                              dir.path());
    // Exit code 1 means some entries failed while the run itself worked. -q keeps the error lines
    // off standard error.
    QCOMPARE(good.exitCode, 1);
    QCOMPARE(good.err, QByteArray());
    QCOMPARE(Files(dir.filePath("out")), (QStringList{"P07.jpg", "P09.jpg"}));
    QCOMPARE(QImage(dir.filePath("out/P09.jpg")).size(), QSize(60, 90));

    const QList<QJsonObject> lines = ReportLines(good.out);
    // The report has a header, one entry per source in order, and then the summary: 1 + 4 + 1
    // lines.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0]["type"].toString(), QString("header"));
    QCOMPARE(lines[0]["settings"].toObject()["quality"].toInt(), 70);
    QVERIFY(lines[0]["libraries"].toObject().contains("libjpeg-turbo"));
    QCOMPARE(lines[1]["status"].toString(), QString("ok"));
    QCOMPARE(lines[1]["output"].toString(), QString("out/P07.jpg"));
    QCOMPARE(lines[1]["width"].toInt(), 60);
    QCOMPARE(lines[1]["height"].toInt(), 40);
    QCOMPARE(lines[2]["status"].toString(), QString("failed"));
    // The error text is the program's own message for the source, with its error code.
    QCOMPARE(lines[2]["errors"].toArray().first().toString(), QString("src/b.jpg在读取时发生错误:(错误代码:4)。"));
    QCOMPARE(lines[4]["errors"].toArray().first().toString(), QString("src/d.gif在读取时发生错误:(错误代码:3)。"));
    QCOMPARE(lines[5]["type"].toString(), QString("summary"));
    QCOMPARE(lines[5]["ok"].toInt(), 2);
    QCOMPARE(lines[5]["failed"].toInt(), 2);
    // The summary repeats the exit code the process ended with.
    QCOMPARE(lines[5]["exit_code"].toInt(), 1);

    // Without -q the error lines go to standard error, and all written gives 0.
    QFile::remove(dir.filePath("src/b.jpg"));
    QFile::remove(dir.filePath("src/d.gif"));
    // No --report and no failures, so this run prints nothing on either channel.
    const Run clean = RunBatch({"src", "-o", "out"}, dir.path());
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out, QByteArray());
    QCOMPARE(clean.err, QByteArray());
}

void TestCli::nothingToDoIsNoError()
{
    // The empty folder serves both as the source and as the output folder; empty.txt is a manifest
    // with no lines.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("empty");
    WriteBytes(dir.filePath("empty.txt"), "");
    for (const QStringList &sources : {QStringList{"empty"}, QStringList{"-T", "empty.txt"}}) {
        const Run run = RunBatch(sources + QStringList{"-o", "empty", "--report", "r.jsonl"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> lines = ReportLines(Bytes(dir.filePath("r.jsonl")));
        // With nothing to do the report still has its header, saying 0 entries, and its summary,
        // and the run exits with 0.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]["entries"].toInt(), 0);
        QCOMPARE(lines[1]["type"].toString(), QString("summary"));
    }
}

void TestCli::manifestKeepsItsLines()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("list/pics");
    QDir(dir.path()).mkpath("out");
    WritePicture(dir.filePath("list/pics/a.png"), Pattern(50, 50, 1));
    const QString absolute = WritePicture(dir.filePath("b.png"), Pattern(50, 50, 2));
    // Relative to the manifest's folder; an empty line and a repeat are entries of their own.
    WriteBytes(dir.filePath("list/m.txt"), "pics/a.png\n\n" + absolute.toUtf8() + "\r\npics/a.png\n");

    // --list prints each entry's index and resolved path, separated by a tab. Relative lines gain
    // the manifest's folder. The \r of the CRLF line is dropped. The empty line keeps its index
    // with an empty path.
    const Run listed = RunBatch({"--list", "-T", "list/m.txt"}, dir.path());
    QCOMPARE(listed.exitCode, 0);
    const QByteArray base = dir.filePath("list/").toUtf8();
    QCOMPARE(listed.out, "0\t" + base + "pics/a.png\n1\t\n2\t" + absolute.toUtf8() + "\n3\t" + base + "pics/a.png\n");

    // The empty line (index 1) fails. The repeated line is written again under its own number,
    // 0003, so numbering follows the manifest's lines.
    const Run run = RunBatch({"-T", "list/m.txt", "-o", "out", "--report", "-", "-q"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(Files(dir.filePath("out")), (QStringList{"QZPic0000.jpg", "QZPic0002.jpg", "QZPic0003.jpg"}));
    const QList<QJsonObject> lines = ReportLines(run.out);
    QCOMPARE(lines[2]["index"].toInt(), 1);
    QCOMPARE(lines[2]["status"].toString(), QString("failed"));

    // NUL-separated from standard input, with a name that is not UTF-8: reported losslessly.
    const QByteArray odd = QFile::encodeName(dir.path()) + "/\xb2\xe2\xca\xd4.png";
    // With -0 the list is split at NUL bytes, not at newlines. --start-number 10 makes the first
    // entry QZPic0010.jpg.
    const Run fromInput = RunBatch({"-0", "-T", "-", "-o", "out", "--report", "-", "-q", "--start-number", "10"},
                                   dir.path(), absolute.toUtf8() + '\0' + odd + '\0');
    const QList<QJsonObject> entries = ReportLines(fromInput.out);
    // The header, two entries and the summary.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[1]["status"].toString(), QString("ok"));
    // source_bytes writes each byte that is not valid UTF-8 as a lowercase \xHH escape and keeps
    // the rest as text, so Unescaped can restore the exact path.
    QCOMPARE(entries[2]["source_bytes"].toString(),
             QString::fromUtf8(QFile::encodeName(dir.path()) + "/\\xb2\\xe2\\xca\\xd4.png"));
    QVERIFY(QFileInfo::exists(dir.filePath("out/QZPic0010.jpg")));

    // From a pipe, as a shell's <(command) gives it, or from /dev/stdin redirected from
    // a file: relative lines are taken from the current folder, not from /dev.
    for (const QString &given : {QString("<(printf 'pics/a.png\\n')"), QString("/dev/stdin < m.txt")}) {
        QProcess shell;
        shell.setWorkingDirectory(dir.filePath("list"));
        // "$0" is Program. The -T argument is left to bash, so the program really gets a pipe path
        // or /dev/stdin.
        shell.start("bash", {"-c", "\"$0\" --list -T " + given, Program});
        QVERIFY(shell.waitForFinished());
        // The shell runs in list/, so a relative line resolves against that folder in both cases,
        // and base is the expected prefix.
        QCOMPARE(shell.readAllStandardOutput().split('\n').first(), "0\t" + base + "pics/a.png");
        QCOMPARE(shell.exitCode(), 0);
    }
}

void TestCli::foldersAddTheirPicturesOnce()
{
    // The file contents are a single byte, because listing looks only at names and never opens the
    // files.
    QTemporaryDir dir;
    for (const char *folder : {"top/B", "top/a/deep", "top/out", "elsewhere"})
        QDir(dir.path()).mkpath(folder);
    for (const char *name : {"top/z.png", "top/A.PNG", "top/notjpg", "top/B/b.png", "top/a/deep/d.gif",
                             "top/out/old.jpg", "elsewhere/e.png", "top/.hidden.png"})
        WriteBytes(dir.filePath(name), "x");
    // top/link is a symbolic link to a folder outside top; elsewhere/e.png must not show up in any
    // listing.
    QFile::link(dir.filePath("elsewhere"), dir.filePath("top/link"));

    // top is given twice and top/z.png once more, yet each file is listed once. The listing is
    // flat: files in subfolders are not included, and the hidden .hidden.png is not listed. notjpg
    // is listed despite having no picture extension.
    const Run flat = RunBatch({"--list", "top/", "top/z.png", "top"}, dir.path());
    QCOMPARE(flat.out, QByteArray("0\ttop/A.PNG\n1\ttop/notjpg\n2\ttop/z.png\n"));

    // With -r the listing goes into subfolders after top's own files, a before B. It leaves out
    // top/out because it is the output folder, and it does not follow the link to elsewhere.
    const Run deep = RunBatch({"--list", "-r", "top", "-o", "top/out"}, dir.path());
    QCOMPARE(deep.out, QByteArray("0\ttop/A.PNG\n1\ttop/notjpg\n2\ttop/z.png\n3\ttop/a/deep/d.gif\n4\ttop/B/b.png\n"));
}

void TestCli::foreignNamesGoThroughEveryWayIn_data()
{
    // Each row passes the same names by a different way: as single file arguments, as the folder
    // holding them, or as a manifest inside that folder.
    QTest::addColumn<QString>("way");
    QTest::newRow("file arguments") << "files";
    QTest::newRow("a folder argument") << "folder";
    QTest::newRow("a manifest") << "manifest";
}

// Names that are not UTF-8 ("测试", "输出", "清单" in GBK, and an invalid byte inside
// UTF-8) are read, written into such a folder and reported with their bytes.
void TestCli::foreignNamesGoThroughEveryWayIn()
{
    QFETCH(QString, way);
    QTemporaryDir dir;
    // The tree is removed by RemoveTree on every way out of the test, including a failed QVERIFY.
    const auto removed = qScopeGuard([&dir] { RemoveTree(dir.path()); });
    // The temporary folder's path as bytes. All other paths here are built as bytes and handed
    // over with PathFromBytes.
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray folder = root + "/\xB2\xE2\xCA\xD4";
    const QByteArray output = root + "/\xCA\xE4\xB3\xF6";
    // std::filesystem takes the raw bytes as the folder name, which a QString path could not
    // carry.
    QVERIFY(std::filesystem::create_directory(folder.toStdString()));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(Pattern(40, 30, 1).save(&buffer, "PNG"));
    // Two names that look alike on screen, one with a bad byte inside, and one cut short.
    const QList<QByteArray> names{"\xB2\xE2.png", "\xCA\xD4.png", "\xD5\xD5.png", "\xE5\x9B\xBE\xFF.png"};
    for (const QByteArray &name : names)
        QVERIFY(WriteFileAt(PathFromBytes(folder + '/' + name), name.startsWith("\xD5") ? png.left(60) : png));
    const QByteArray manifest = folder + "/\xC7\xE5\xB5\xA5.txt";
    // The manifest lists bare names, which resolve against the manifest's own folder.
    QVERIFY(WriteFileAt(PathFromBytes(manifest), names.join('\n') + '\n'));

    QList<QByteArray> sources;
    if (way == "files") {
        for (const QByteArray &name : names)
            sources << folder + '/' + name;
        // A border picture named in GBK ("金色").
        QVERIFY(WriteFileAt(PathFromBytes(root + "/\xBD\xF0\xC9\xAB.png"), png));
        sources << "-b" << root + "/\xBD\xF0\xC9\xAB.png";
    } else if (way == "folder") {
        sources << folder;
    } else {
        sources << "-T" << manifest;
    }
    // Whichever way the names come in, --list must print each full path with its bytes unchanged.
    const Run listed = RunBatchWithBytes(QList<QByteArray>{"--list"} + sources, dir.path());
    QCOMPARE(listed.exitCode, 0);
    for (const QByteArray &name : names)
        QVERIFY2(listed.out.contains("\t" + folder + '/' + name + '\n'), listed.out.constData());

    const QByteArray report = root + "/\xB1\xA8.json";
    // The output folder and the report's path are not UTF-8 either; --mkdir has to create the
    // output folder from its bytes.
    const Run run =
        RunBatchWithBytes(QList<QByteArray>{"-o", output, "--mkdir", "--report", report, "-q"} + sources, dir.path());
    // Exit code 1 comes from the one cut file.
    QCOMPARE(run.exitCode, 1);
    const QJsonObject header = ReportLines(ReadFileAt(PathFromBytes(report))).first();
    if (way == "files") {
        // Its last two bytes happen to be UTF-8 (U+026B), and read as such.
        QVERIFY(header["settings"].toObject()["border"].toString().endsWith("/\\xbd\\xf0\u026B.png"));
        // The settings' hash covers the border's bytes, found by its name's bytes.
        QByteArray otherPng;
        QBuffer otherBuffer(&otherPng);
        QVERIFY(Pattern(40, 30, 2).save(&otherBuffer, "PNG"));
        // Same name, different picture. A second run must produce a different settings_sha256,
        // which shows the hash is taken over the border file's contents.
        QVERIFY(WriteFileAt(PathFromBytes(root + "/\xBD\xF0\xC9\xAB.png"), otherPng));
        const QByteArray again = root + "/again.json";
        RunBatchWithBytes(QList<QByteArray>{"-o", root + "/again", "--mkdir", "--report", again, "-q"} + sources,
                          dir.path());
        QVERIFY(ReportLines(ReadFileAt(PathFromBytes(again))).first()["settings_sha256"] != header["settings_sha256"]);
    }
    // Three outputs, one per readable source. The folder is counted with std::filesystem because
    // the names are raw bytes.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(output.toStdString()), {}), 3);
    QMap<QByteArray, QJsonObject> entries;
    for (const QJsonObject &line : ReportLines(ReadFileAt(PathFromBytes(report)))) {
        if (line["type"] == "entry")
            entries[Unescaped(line["source_bytes"].toString())] = line;
    }
    QCOMPARE(entries.size(), 4);
    for (const QByteArray &name : names) {
        const QJsonObject entry = entries.value(folder + '/' + name);
        const bool cut = name.startsWith("\xD5");
        QCOMPARE(entry["status"].toString(), QString(cut ? "failed" : "ok"));
        // The text field source replaces the bad bytes with U+FFFD, while source_bytes keeps them.
        QVERIFY(entry["source"].toString().contains(QChar::ReplacementCharacter));
        if (cut) {
            QCOMPARE(entry["errors"].toArray().first().toString(),
                     QString::fromUtf8(root) + "/\\xb2\\xe2\\xca\\xd4/\\xd5\\xd5.png在读取时发生错误:(错误代码:4)。");
        } else {
            // Every written output is opened through its output_bytes path and must start with the
            // JPEG start-of-image marker.
            QCOMPARE(ReadFileAt(PathFromBytes(Unescaped(entry["output_bytes"].toString()))).left(2),
                     QByteArray("\xFF\xD8"));
        }
    }
}

void TestCli::sourceNamesNeverOverwrite()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("one");
    QDir(dir.path()).mkpath("two");
    QDir(dir.path()).mkpath("out");
    const QImage first = Pattern(30, 20, 1);
    WritePicture(dir.filePath("one/a.b.png"), first);
    WritePicture(dir.filePath("two/a.b.png"), Pattern(30, 20, 5));
    // --names source names each output after its source with the extension swapped: a.b.png
    // becomes a.b.jpg. Both sources map to that one name, so the second entry fails.
    const Run run =
        RunBatch({"one", "two", "-w", "30", "--names", "source", "-o", "out", "--report", "-", "-q"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(Files(dir.filePath("out")), QStringList{"a.b.jpg"});
    const QList<QJsonObject> lines = ReportLines(run.out);
    // Index 2 is the second entry, two/a.b.png.
    QCOMPARE(lines[2]["status"].toString(), QString("failed"));
    QCOMPARE(lines[2]["errors"].toArray().first().toString(), QString("two/a.b.png在保存时发生错误:."));
    // The file of the first stays the first's.
    QVERIFY(Near(QImage(dir.filePath("out/a.b.jpg")).pixel(10, 10), first.pixel(10, 10)));

    // Written into the sources' own folder, a source would be replaced by its own
    // output (c.jpg, d.jpg) or by another entry's (d.png's): those entries fail, the
    // originals stay, and the rest is written. A numbered name meets a source too.
    QDir(dir.path()).mkpath("same");
    const QByteArray original = Bytes(Fixtures + "/progressive.jpg");
    WriteBytes(dir.filePath("same/c.jpg"), original);
    WritePicture(dir.filePath("same/d.png"), first);
    WriteBytes(dir.filePath("same/d.jpg"), original);
    WritePicture(dir.filePath("same/e.png"), first);
    // The entries come in name order: c.jpg, d.jpg, d.png, e.png. The first two would overwrite
    // themselves. d.png would replace d.jpg, which is both a source and its own output. Only e.png
    // gets a new file, with an empty reason.
    const Run same = RunBatch({"same", "--names", "source", "-o", "same", "--report", "-", "-q"}, dir.path());
    QCOMPARE(same.exitCode, 1);
    QCOMPARE(Bytes(dir.filePath("same/c.jpg")), original);
    QCOMPARE(Bytes(dir.filePath("same/d.jpg")), original);
    QVERIFY(IsWholeJpeg(dir.filePath("same/e.jpg")));
    QStringList reasons;
    // mid(1, 4) skips the header and takes the four entries.
    for (const QJsonObject &line : ReportLines(same.out).mid(1, 4))
        reasons << line["source"].toString() + ": " + line["reason"].toString();
    QCOMPARE(reasons,
             (QStringList{"same/c.jpg: output is a source of this run", "same/d.jpg: output is a source of this run",
                          "same/d.png: output name taken by an earlier entry", "same/e.png: "}));
    // The first numbered name in same/ is QZPic0000.jpg, which is this run's only source, so the
    // run refuses it and exits with 1.
    const QString numbered = WriteBytes(dir.filePath("same/QZPic0000.jpg"), original);
    QCOMPARE(RunBatch({"same/QZPic0000.jpg", "-o", "same", "-q"}, dir.path()).exitCode, 1);
    QCOMPARE(Bytes(numbered), original);
}

void TestCli::skipExistingRewritesOnlyCutFiles()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    // Three 300×200 sources; the first run writes QZPic0000 to QZPic0002.
    for (int i = 0; i < 3; ++i)
        WritePicture(dir.filePath(QString("src/%1.png").arg(i)), Pattern(300, 200, i));
    QCOMPARE(RunBatch({"src", "-o", "out", "--mkdir", "-q"}, dir.path()).exitCode, 0);
    const QByteArray whole = Bytes(dir.filePath("out/QZPic0001.jpg"));
    // Output 0001 is cut in half and 0002 is deleted, while 0000 stays whole and its time is
    // noted.
    WriteBytes(dir.filePath("out/QZPic0001.jpg"), whole.left(whole.size() / 2));
    QFile::remove(dir.filePath("out/QZPic0002.jpg"));
    const QDateTime untouched = QFileInfo(dir.filePath("out/QZPic0000.jpg")).lastModified();

    // --skip-existing skips only the whole file, 0000. The cut 0001 and the missing 0002 are
    // written again, so the summary counts one skipped.
    const Run run = RunBatch({"src", "-o", "out", "--skip-existing", "--report", "-"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> lines = ReportLines(run.out);
    QCOMPARE(lines[1]["status"].toString(), QString("skipped"));
    QCOMPARE(lines[2]["status"].toString(), QString("ok"));
    QCOMPARE(lines[3]["status"].toString(), QString("ok"));
    QCOMPARE(lines[4]["skipped"].toInt(), 1);
    // The rewritten file matches the first run's byte for byte, so output is the same each time
    // for the same input.
    QCOMPARE(Bytes(dir.filePath("out/QZPic0001.jpg")), whole);
    // A skipped file is not rewritten, so its modification time does not move.
    QCOMPARE(QFileInfo(dir.filePath("out/QZPic0000.jpg")).lastModified(), untouched);
}

void TestCli::signalStopsAfterWholeFiles_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("name");
    // 130 and 143 follow the shell convention of 128 plus the signal number (2 for SIGINT, 15 for
    // SIGTERM).
    QTest::newRow("SIGINT") << int(SIGINT) << 130 << "SIGINT";
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << "SIGTERM";
}

void TestCli::signalStopsAfterWholeFiles()
{
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, name);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    QDir(dir.path()).mkpath("out");
    // One 1600×1200 PNG is encoded once and written under 60 names.
    const QByteArray picture = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Pattern(1600, 1200, 5).save(&buffer, "png");
        return bytes;
    }();
    for (int i = 0; i < 60; ++i)
        WriteBytes(dir.filePath(QString("src/%1.png").arg(i, 2, 10, QLatin1Char('0'))), picture);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // Large pictures at full width on one thread keep the run slow enough for the signal to arrive
    // mid-run.
    process.start(Program, {"src", "-o", "out", "-w", "1600", "--threads", "1", "--report", "r.jsonl"});
    QVERIFY(process.waitForStarted());
    // The signal is sent only after at least two outputs exist, waiting up to 30 s, so some work
    // is certainly done.
    QTRY_VERIFY_WITH_TIMEOUT(Files(dir.filePath("out")).size() >= 2, 30000);
    ::kill(pid_t(process.processId()), signal);
    // The program must catch the signal and end on its own with the conventional code; a death by
    // signal would show up as CrashExit.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);

    // Only whole files, and no file of the run's own making left behind.
    const QStringList written = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden);
    // Fewer than 60 files shows that the run stopped early rather than finishing.
    QVERIFY(written.size() < 60);
    for (const QString &file : written) {
        QVERIFY2(file.startsWith("QZPic") && file.endsWith(".jpg"), qPrintable(file));
        QVERIFY2(IsWholeJpeg(dir.filePath("out/" + file)), qPrintable(file));
    }
    const QList<QJsonObject> lines = ReportLines(Bytes(dir.filePath("r.jsonl")));
    const QJsonObject summary = lines.last();
    QCOMPARE(summary["type"].toString(), QString("summary"));
    QCOMPARE(summary["interrupted"].toBool(), true);
    QCOMPARE(summary["signal"].toString(), name);
    // Only finished files count as done: the report holds one entry per written file between its
    // header and summary, hence written.size() + 2 lines.
    QCOMPARE(summary["done"].toInt(), written.size());
    QCOMPARE(lines.size(), written.size() + 2);
}

void TestCli::sameBytesAsTheWindow()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("window");
    QDir(dir.path()).mkpath("cli");
    QStringList paths;
    for (const char *fixture : {"progressive.jpg", "cmyk.jpg", "alpha.png", "interlaced.gif", "palette8.bmp"})
        paths << Fixtures + "/" + QString::fromLatin1(fixture);
    paths << WritePicture(dir.filePath("wide.png"), Pattern(900, 300, 4));
    // A border file from the program's own bk folder, passed by path to both runs.
    const QString border = QStringLiteral(IMBRIVO_PROGRAM_DIR) + "/bk/" + "白色相框.png";
    const QString mark =
        WritePicture(dir.filePath("mark.png"), Filled(40, 20, QColor(255, 255, 0, 128), QImage::Format_ARGB32));

    // The window's own batch, drawn under this test's X server.
    QWidget host;
    // The real main-window form is set up on a host widget that is never shown, and both position
    // lists are filled the way the window fills them.
    Ui::frmMain form;
    form.setupUi(&host);
    FillPositionList(*form.cmbPos, TextPositionStart);
    FillPositionList(*form.cmbPosImg, PicturePositionStart);
    JobSettings settings;
    // The window's start values first, then the same border, watermark picture and text settings
    // that the command line below repeats.
    SetStartValues(settings);
    settings.OutputFolder = dir.filePath("window");
    settings.BorderName = border;
    settings.WatermarkImagePath = mark;
    settings.WatermarkText = "版权所有 Imbrivo 2026";
    settings.WatermarkFontSize = 14;
    // The command line below gives the colour, the text position and the picture position by name.
    // The final byte comparison holds only if those names match the colour set here and the list
    // indices chosen below.
    settings.WatermarkColor = 0x0000FF;
    form.cmbPos->setCurrentIndex(3);
    form.cmbPosImg->setCurrentIndex(1);
    // Width 320 with height 0, matching -w 320 on the command line.
    form.txtW->setText("320");
    form.txtH->setText("0");
    for (const QString &path : paths)
        form.lstFile->addItem(path);
    ImageComposer composer;
    FakeMessageBoxes messages;
    QuietStatusLine status;
    // Runs the window's own batch over the file list. The fake records each message box instead of
    // showing it, and exactly one must come.
    BatchRun(form, host, settings, composer, messages, status).cmdDone_Click();
    QCOMPARE(messages.shown.size(), 1);

    // No working folder is given; every path is absolute.
    const Run run = RunBatch(QStringList{"-w", "320", "-b", border, "--picture", mark, "--picture-pos", "bottom-left",
                                         "--text", settings.WatermarkText, "--text-size", "14", "--text-color", "红色",
                                         "--text-pos", "右上", "-o", dir.filePath("cli")} +
                             paths);
    QCOMPARE(run.exitCode, 0);
    // Both runs must name their outputs alike, one per source, and write the same bytes.
    QCOMPARE(Files(dir.filePath("cli")), Files(dir.filePath("window")));
    QCOMPARE(Files(dir.filePath("cli")).size(), paths.size());
    for (const QString &file : Files(dir.filePath("window")))
        QVERIFY2(Bytes(dir.filePath("cli/" + file)) == Bytes(dir.filePath("window/" + file)), qPrintable(file));
}

void TestCli::shardsCoverEveryLineOnce_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("count");
    // Rows range from even splits to more shards than lines, a single shard, no lines at all, and
    // a large manifest with an odd shard count.
    QTest::newRow("even") << 30 << 3;
    QTest::newRow("uneven") << 10 << 3;
    QTest::newRow("more shards than lines") << 2 << 5;
    QTest::newRow("one shard") << 7 << 1;
    QTest::newRow("empty") << 0 << 4;
    QTest::newRow("large") << 1000000 << 997;
}

void TestCli::shardsCoverEveryLineOnce()
{
    QFETCH(int, lines);
    QFETCH(int, count);
    // Each shard must start where the one before it ended and the last must end at lines, so the
    // shards cover every line once with no gaps or overlaps. No shard may be longer than lines /
    // count + 1: for 10 lines in 3 shards, at most 4.
    int next = 0;
    for (int index = 0; index < count; ++index) {
        const ShardRange shard = ShardOf(lines, index, count);
        QCOMPARE(shard.first, next);
        QVERIFY(shard.end >= shard.first);
        QVERIFY(shard.end - shard.first <= lines / count + 1);
        next = shard.end;
    }
    QCOMPARE(next, lines);
}

void TestCli::shardsThroughParallelAreTheUnshardedRun()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("whole");
    QDir(dir.path()).mkpath("shards");
    // The fixtures, then a big picture again and again, which keeps the later shards
    // busy long enough to be killed.
    QByteArray manifest;
    // F fixtures head the manifest, followed by 2F copies of one big picture: 3F lines in all.
    // Each of the three shards then gets F lines, and shards 1 and 2 hold only big pictures.
    const QStringList fixtures = QDir(Fixtures).entryList({"*.jpg", "*.png", "*.gif", "*.bmp"}, QDir::Files);
    for (const QString &name : fixtures)
        manifest += (Fixtures + "/" + name).toUtf8() + '\n';
    const QByteArray big = WritePicture(dir.filePath("big.png"), Pattern(1800, 1200, 7)).toUtf8();
    for (int i = 0; i < 2 * fixtures.size(); ++i)
        manifest += big + '\n';
    WriteBytes(dir.filePath("m.txt"), manifest);
    // Lines 0 to L/3 - 1 are the fixtures; shard 1 holds big pictures only.
    const QString secondOfShard1 = QString("shards/QZPic%1.jpg").arg(fixtures.size() + 1, 4, 10, QLatin1Char('0'));
    // Options shared by the whole run, the three shards and the resumed shard, so that all of them
    // produce the same bytes.
    const QStringList common{"-T", "m.txt", "-w", "1500", "--text", "样张", "-q", "--threads", "1"};

    // The unsharded run whose files the shards must reproduce.
    QCOMPARE(RunBatch(common + QStringList{"-o", "whole"}, dir.path()).exitCode, 0);

    {
        QProcess parallel;
        parallel.setWorkingDirectory(dir.path());
        // GNU parallel runs three jobs at once, putting 0, 1 and 2 in place of {}. Each shard
        // writes its own report next to the shared output.
        parallel.start("parallel", QStringList{"--will-cite", "-j", "3", Program} + common +
                                       QStringList{"--shard", "{}/3", "-o", "shards", "--report",
                                                   "shards/report-{}.jsonl", ":::", "0", "1", "2"});
        QVERIFY2(parallel.waitForStarted(), "GNU parallel is not installed");
        // Shard 1 is killed as a cluster kills a task: the others go on.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(secondOfShard1)), 60000);
        QProcess pkill;
        // pkill -f matches against the full command line. "--" ends pkill's own options so that
        // the pattern can start with dashes. SIGTERM is sent only to the process running shard 1.
        pkill.start("pkill", {"-TERM", "-f", "--", "--shard 1/3"});
        QVERIFY(pkill.waitForFinished());
        QVERIFY(parallel.waitForFinished(120000));
        QCOMPARE(parallel.exitCode(), 1); // one job failed
    }
    const QStringList reports = QDir(dir.filePath("shards")).entryList({"report-*.jsonl"});
    // The killed shard still leaves its report, possibly cut short.
    QCOMPARE(reports.size(), 3);
    const auto merge = [&] {
        QStringList paths;
        for (const QString &report : QDir(dir.filePath("shards")).entryList({"report-*.jsonl"}))
            paths << "shards/" + report;
        return RunBatch(QStringList{"--merge-reports"} + paths, dir.path());
    };
    const Run cut = merge();
    QCOMPARE(cut.exitCode, 1);
    // Without shard 1's remaining lines the merge reports a gap and exits with 1.
    QVERIFY2(cut.out.contains("missing: "), cut.out.constData());

    // Resumed: shard 1 alone, skipping what it had finished; its newer report wins.
    const Run resumed = RunBatch(common + QStringList{"--shard", "1/3", "-o", "shards", "--skip-existing", "--report",
                                                      "shards/report-1-resumed.jsonl"},
                                 dir.path());
    QCOMPARE(resumed.exitCode, 0);
    // Some of shard 1's outputs were already whole when it was killed, so the resumed run skips
    // them.
    QVERIFY(ReportLines(Bytes(dir.filePath("shards/report-1-resumed.jsonl"))).last()["skipped"].toInt() > 0);
    const Run complete = merge();
    QCOMPARE(complete.exitCode, 0);
    QVERIFY2(complete.out.contains("missing: 0"), complete.out.constData());

    QStringList written = Files(dir.filePath("shards"));
    // The reports are dropped from the listing, so that only pictures are compared with the
    // unsharded run, name by name and byte by byte.
    written.removeIf([](const QString &name) { return name.startsWith("report-"); });
    QCOMPARE(written, Files(dir.filePath("whole")));
    for (const QString &file : written)
        QVERIFY2(Bytes(dir.filePath("shards/" + file)) == Bytes(dir.filePath("whole/" + file)), qPrintable(file));
}

void TestCli::mergeFindsGapsFailuresAndDisagreements()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("out");
    WritePicture(dir.filePath("a.png"), Pattern(40, 30, 1));
    WriteBytes(dir.filePath("b.png"), "not a picture");
    WriteBytes(dir.filePath("m.txt"), "a.png\nb.png\na.png\na.png\n");
    const QStringList shard0{"-T", "m.txt", "--shard", "0/2", "-o", "out", "-q", "--report"};
    QCOMPARE(RunBatch(shard0 + QStringList{"r0.jsonl"}, dir.path()).exitCode, 1);
    QCOMPARE(RunBatch({"-T", "m.txt", "--shard", "1/2", "-o", "out", "--report", "r1.jsonl"}, dir.path()).exitCode, 0);

    const Run failed = RunBatch({"--merge-reports", "r0.jsonl", "r1.jsonl"}, dir.path());
    QCOMPARE(failed.exitCode, 1);
    QVERIFY2(failed.out.contains("ok: 3, skipped: 0, failed: 1, missing: 0"), failed.out.constData());
    // Each failure is listed with its line index and source path.
    QVERIFY2(failed.out.contains("failed 1 " + dir.filePath("b.png").toUtf8() + ": "), failed.out.constData());

    // A report cut short, as a killed shard leaves it: its lines count, the rest is missing.
    const QByteArray whole = Bytes(dir.filePath("r1.jsonl"));
    // Keeps the header and only 20 bytes of the first entry line. That partial line does not
    // parse, so both of shard 1's lines count as missing, shown as the range 2-3.
    WriteBytes(dir.filePath("cut.jsonl"), whole.left(whole.indexOf('\n') + 20));
    const Run cut = RunBatch({"--merge-reports", "r0.jsonl", "cut.jsonl"}, dir.path());
    QCOMPARE(cut.exitCode, 1);
    QVERIFY2(cut.out.contains("missing: 2-3"), cut.out.constData());

    // Run again whole once b.png reads: the later run counts for every line, whatever
    // the order of the arguments and the shard labels.
    WritePicture(dir.filePath("b.png"), Pattern(40, 30, 2));
    // After b.png is rewritten as a real picture, a whole unsharded run succeeds; it is given
    // first to the merge yet still overrides the older shard reports.
    QCOMPARE(RunBatch({"-T", "m.txt", "-o", "out", "--report", "whole.jsonl"}, dir.path()).exitCode, 0);
    const Run rerun = RunBatch({"--merge-reports", "whole.jsonl", "r0.jsonl", "r1.jsonl"}, dir.path());
    QCOMPARE(rerun.exitCode, 0);
    QVERIFY2(rerun.out.contains("ok: 4, skipped: 0, failed: 0, missing: 0, with errors: 0"), rerun.out.constData());

    // An entry written with an error line fails the merge as it failed its run.
    QByteArray withErrors = Bytes(dir.filePath("whole.jsonl"));
    // 11 is the length of "errors":[] with its quotes. Only the first occurrence is replaced,
    // giving one entry with an error line.
    withErrors.replace(withErrors.indexOf("\"errors\":[]"), 11, "\"errors\":[\"a.png: no\"]");
    WriteBytes(dir.filePath("errors.jsonl"), withErrors);
    const Run errors = RunBatch({"--merge-reports", "errors.jsonl"}, dir.path());
    QCOMPARE(errors.exitCode, 1);
    // The detail line names the entry with errors by its index, 0.
    QVERIFY2(errors.out.contains("failed: 0, missing: 0, with errors: 1\nwith errors 0 "), errors.out.constData());

    // Other settings in one shard: the reports disagree.
    QCOMPARE(RunBatch({"-T", "m.txt", "--shard", "1/2", "-o", "out", "-w", "20", "--report", "r1.jsonl"}, dir.path())
                 .exitCode,
             0);
    const Run disagree = RunBatch({"--merge-reports", "whole.jsonl", "r1.jsonl"}, dir.path());
    QCOMPARE(disagree.exitCode, 1);
    QVERIFY2(disagree.out.contains("disagree on the settings"), disagree.out.constData());

    const Run unreadable = RunBatch({"--merge-reports", "none.jsonl"}, dir.path());
    // A report that cannot be read is a setup error: exit code 2 and one exact line on standard
    // error.
    QCOMPARE(unreadable.exitCode, 2);
    QCOMPARE(unreadable.err, QByteArray("imbrivo-batch: --merge-reports: cannot read 'none.jsonl'\n"));
}

void TestCli::failingSyncLeavesTheEarlierFile()
{
#ifdef IMBRIVO_SANITIZED
    QSKIP("a preloaded library does not mix with the sanitizers' runtime");
#endif
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("out");
    WritePicture(dir.filePath("a.png"), Pattern(80, 60, 1));
    WritePicture(dir.filePath("b.png"), Pattern(80, 60, 2));
    // The earlier run's file sits under the first name this run would write, QZPic0000.jpg.
    const QByteArray earlier = "the file of an earlier run";
    WriteBytes(dir.filePath("out/QZPic0000.jpg"), earlier);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The library named by IMBRIVO_FAILING_SYNC is preloaded into the program. The test expects
    // every save to fail while it is loaded.
    environment.insert("LD_PRELOAD", IMBRIVO_FAILING_SYNC);
    const Run run = RunBatch({"a.png", "b.png", "-o", "out", "--report", "-"}, dir.path(), {}, environment);
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> lines = ReportLines(run.out);
    QCOMPARE(lines[1]["status"].toString(), QString("failed"));
    QCOMPARE(lines[1]["errors"].toArray().first().toString(), QString("a.png在保存时发生错误:."));
    QCOMPARE(lines[2]["errors"].toArray().first().toString(), QString("b.png在保存时发生错误:."));
    // Nothing half-written, and the earlier file as it was.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"QZPic0000.jpg"});
    QCOMPARE(Bytes(dir.filePath("out/QZPic0000.jpg")), earlier);
}

void TestCli::memoryBudgetFollowsTheLimits_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("budget"); // in MB; -1 for what this machine allows
    // -1 means the expected budget is whatever this machine gives, worked out in the test itself.
    QTest::newRow("this machine") << QString() << QStringList() << -1;
    QTest::newRow("--memory lowers it") << QString() << QStringList{"--memory", "60"} << 60;
    // A --memory above the machine's budget is ignored; the budget stays where the machine puts
    // it.
    QTest::newRow("--memory never raises it") << QString() << QStringList{"--memory", "4096"} << -1;
    // ulimit -v counts KiB: 2097152 KiB is 2 GiB of address space, for which the expected budget
    // is 128 MB.
    QTest::newRow("an address-space limit of 2 GiB") << QString("ulimit -v 2097152;") << QStringList() << 128;
}

void TestCli::memoryBudgetFollowsTheLimits()
{
    QFETCH(QString, limit);
    QFETCH(QStringList, options);
    QFETCH(int, budget);
    if (budget < 0)
        budget = int(MemoryBudget::BudgetFor(MemoryBudget::UsableMemory()) >> 20);
#ifdef IMBRIVO_SANITIZED
    if (!limit.isEmpty())
        QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
#endif
    QTemporaryDir dir;
    WritePicture(dir.filePath("a.png"), Pattern(40, 30, 1));
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    // bash applies the limit to itself, if one is given, and then execs the program. The program
    // inherits the limit, with "$0" as its path and "$@" as its arguments.
    shell.start("bash", QStringList{"-c", limit + "exec \"$0\" \"$@\"", Program, "a.png", "-o", ".", "--report", "-"} +
                            options);
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    const QJsonObject header = ReportLines(shell.readAllStandardOutput()).first();
    // The header's settings report the budget the program chose.
    QCOMPARE(header["settings"].toObject()["memory_budget_mb"].toInt(), budget);
}

void TestCli::temporaryFiles_data()
{
    // An empty preload runs the program as it is. The other row preloads IMBRIVO_NO_TMPFILE, which
    // the row's name ties to file systems that need named temporary files.
    QTest::addColumn<QString>("preload");
    QTest::newRow("nameless files") << QString();
    QTest::newRow("named temporary files (vfat, SMB)") << QStringLiteral(IMBRIVO_NO_TMPFILE);
}

void TestCli::temporaryFiles()
{
    QFETCH(QString, preload);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!preload.isEmpty()) {
#ifdef IMBRIVO_SANITIZED
        QSKIP("a preloaded library does not mix with the sanitizers' runtime");
#endif
        environment.insert("LD_PRELOAD", preload);
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("out");
    WritePicture(dir.filePath("a.png"), Pattern(80, 60, 1));
    // A name as long as a name may be: its temporary name must be no longer, and must
    // not be taken for another long name's that starts alike.
    const QString longName = QString(251, QLatin1Char('x'));
    WritePicture(dir.filePath(longName + ".png"), Pattern(80, 60, 2));
    // 1 + 234 + 7 + 13 = 255 bytes. It starts like the long name's but has another shape, so the
    // run must leave it alone.
    const QString otherLongLeftover = "." + longName.left(234) + ".Zz9Zz9.imbrivo-part";
    const QByteArray output = (longName + ".jpg").toUtf8();
    // A dot, the first 217 bytes of the output name, a tilde, 16 hex digits of the name's SHA-256,
    // and a suffix: 1 + 217 + 1 + 16 + 7 + 13 = 255 bytes. The expected listing below shows that
    // the run removes a leftover of this shape.
    const QString ownLongLeftover = "." + output.left(217) + "~" +
                                    QCryptographicHash::hash(output, QCryptographicHash::Sha256).toHex().left(16) +
                                    ".Aa1Bb2.imbrivo-part";
    // What killed runs leave, and the user's own files that look like them.
    WriteBytes(dir.filePath("out/.QZPic0000.jpg.a1B2c3.imbrivo-part"), "cut short");
    // QZPic0001.jpg is not written by either run, so its leftover stays.
    WriteBytes(dir.filePath("out/.QZPic0001.jpg.a1B2c3.imbrivo-part"), "not this run's name");
    WriteBytes(dir.filePath("out/" + otherLongLeftover), "another name's, cut short");
    WriteBytes(dir.filePath("out/" + ownLongLeftover), "cut short");
    // Files that only resemble leftovers, without the leading dot and suffix, stay as they are.
    WriteBytes(dir.filePath("out/QZPic0000.jpg.backup"), "mine");
    WriteBytes(dir.filePath("out/QZPic0000.jpg.a1b2c3"), "mine too");

    // One numbered source gives QZPic0000.jpg, then the long source is written under its own name.
    QCOMPARE(RunBatch({"a.png", "-o", "out"}, dir.path(), {}, environment).exitCode, 0);
    const Run longRun = RunBatch({longName + ".png", "--names", "source", "-o", "out"}, dir.path(), {}, environment);
    QVERIFY2(longRun.exitCode == 0, longRun.err.constData());
    // Everything is expected except the two leftovers that belong to names these runs wrote, and
    // the named output files are whole JPEGs.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{".QZPic0001.jpg.a1B2c3.imbrivo-part", otherLongLeftover, "QZPic0000.jpg",
                          "QZPic0000.jpg.a1b2c3", "QZPic0000.jpg.backup", longName + ".jpg"}));
    QVERIFY(IsWholeJpeg(dir.filePath("out/QZPic0000.jpg")));
    QVERIFY(IsWholeJpeg(dir.filePath("out/" + longName + ".jpg")));
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
