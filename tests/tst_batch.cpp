// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QtMessageBoxes.h"
#include "desktop/StatusLine.h"
#include "desktop/ToolkitTexts.h"
#include "engine/ImageComposer.h"
#include "engine/JpegOutput.h"
#include "engine/PositionList.h"
#include "engine/SourcePicture.h"
#include "engine/SourcePrefetcher.h"
#include "graphics/DurableFile.h"
#include "graphics/InterfaceFont.h"
#include "graphics/JpegWriter.h"
#include "mainform/BatchRun.h"
#include "mainform/ErrorLog.h"
#include "mainform/FormRequest.h"
#include "mainform/JobSettings.h"
#include "mainform/PositionBoxes.h"
#include "mainform/ProgramTexts.h"
#include "mainform/StartValues.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/TestSupport.h"
#include "ui/ui_frmMain.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QSemaphore>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {
const QString ReportStart = QStringLiteral("处理完毕！处理后的图片已经保存到:");

// Keeps what the status line showed, what the start button read at that moment
// and whether the window was busy then: disabled under the busy pointer.
class WatchedStatusLine : public StatusLine
{
public:
    WatchedStatusLine(Ui::frmMain &form, QWidget &window) : form_(form), window_(window) {}
    void ShowStatus(const QString &text) override
    {
        shown.append(text);
        startButton.append(form_.cmdDone->text());
        busy.append(!window_.isEnabled() && window_.cursor().shape() == Qt::WaitCursor &&
                    QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        if (onShow)
            onShow(int(shown.size()));
    }

    // Called with the number of texts shown so far, after each.
    std::function<void(int)> onShow;

    QStringList shown;
    QStringList startButton;
    QList<bool> busy;

private:
    Ui::frmMain &form_;
    QWidget &window_;
};

// The main window's form with a batch run on it, pictures in src/ and output into out/.
struct Batch
{
    Batch() : form(), status(form, host), run(form, host, settings, composer, messages, status)
    {
        form.setupUi(&host);
        FillPositionList(*form.cmbPos, TextPositionStart);
        FillPositionList(*form.cmbPosImg, PicturePositionStart);
        SetStartValues(settings);
        settings.OutputFolder = dir.filePath("out");
        QDir(dir.path()).mkpath("out");
        QDir(dir.path()).mkpath("src");
    }

    QString AddPicture(const QString &name, int width = 300, int height = 200)
    {
        const QString path = dir.filePath("src/" + name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path);
        form.lstFile->addItem(path);
        return path;
    }

    QString AddMissing(const QString &name)
    {
        const QString path = dir.filePath("src/" + name);
        form.lstFile->addItem(path);
        return path;
    }

    QStringList Written() const { return QDir(settings.OutputFolder).entryList(QDir::Files, QDir::Name); }
    QString Output(int index) const { return OutputFileName(settings.OutputFolder, "QZPic", index); }

    QTemporaryDir dir;
    QWidget host;
    Ui::frmMain form;
    JobSettings settings;
    WatchedStatusLine status;
    ImageComposer composer;
    FakeMessageBoxes messages;
    BatchRun run;
};

// Lowers the largest file this process may write, as a nearly full disk does,
// for as long as it lives: writes beyond it fail instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &earlier_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = earlier_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &earlier_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit earlier_{};
    void (*signal_)(int) = nullptr;
};

// A picture of noise of the given strength: the stronger, the bigger its JPEG.
QImage Noise(int width, int height, int strength, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int base = (x + y) % 200;
            picture.setPixel(x, y,
                             qRgb(base + random.bounded(strength + 1) * 55 / 256,
                                  base / 2 + random.bounded(strength + 1) * 55 / 256, 90));
        }
    }
    return picture;
}

// The bytes of a file; empty when it cannot be read.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputFileName_data();
    void outputFileName();
    void writesNumberedJpegsOfQuality80();
    void jpegDecodesAsQtsWriterMadeIt();
    void stoppingCancelsTheReadsAhead();
    void stopWhileWaitingCancelsTheReadInHand();
    void saveIntoMissingFolder();
    void failedSaveKeepsTheEarlierFile();
    void fullDiskLeavesOnlyCompleteFiles();
    void secondRunReplacesTheFirst();
    void writersOfOneNameEachWriteTheirOwnFile();
    void unreadableEntryLeavesGapAndOneLine();
    void checksBeforeTheRun_data();
    void checksBeforeTheRun();
    void progressAndCleanUp();
    void eachEntryIsNamedBeforeItIsRead();
    void eachOutputIsItsOwnEntry();
    void truncatedPicturesGiveAReadErrorAndNoOutput();
    void reportOfALongLogFitsTheScreen_data();
    void reportOfALongLogFitsTheScreen();
    void escapeStopsTheRunAfterItsEntry();
    void closingDuringTheRunClosesAfterTheReport();
    void inputDuringTheLastEntryIsDropped();
    void entriesInTheOutputFolderAreReadAtTheirTurn_data();
    void entriesInTheOutputFolderAreReadAtTheirTurn();
    void takeGivesTheEntryAskedFor();
    void readAheadStaysWithinItsMemory();
    void readAheadHoldsAtAnEntryNotYetDecided();
    void budgetFollowsTheMemoryAllowed_data();
    void budgetFollowsTheMemoryAllowed();
    void cgroupLimitHoldsForAllBelowIt();
};

void TestBatch::initTestCase()
{
    QApplication::setFont(InterfaceFont());
}

// clang-format off
void TestBatch::outputFileName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");

    QTest::newRow("first") << "/home/u/Out" << "QZPic" << 0 << "/home/u/Out/QZPic0000.jpg";
    QTest::newRow("tenth") << "/home/u/Out" << "QZPic" << 9 << "/home/u/Out/QZPic0009.jpg";
    QTest::newRow("thirteenth") << "/home/u/Out" << "QZPic" << 12 << "/home/u/Out/QZPic0012.jpg";
    QTest::newRow("empty prefix") << "/home/u/Out" << "" << 0 << "/home/u/Out/0000.jpg";
    QTest::newRow("root folder") << "/" << "QZPic" << 0 << "//QZPic0000.jpg";
    QTest::newRow("five digits") << "/o" << "p" << 12345 << "/o/p12345.jpg";
}
// clang-format on

void TestBatch::outputFileName()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    QFETCH(int, index);
    QFETCH(QString, name);

    QCOMPARE(OutputFileName(folder, prefix, index), name);
}

void TestBatch::writesNumberedJpegsOfQuality80()
{
    Batch b;
    b.AddPicture("a.png", 300, 200);
    b.AddPicture("b.jpg", 200, 400);
    b.form.txtW->setText("120");
    b.form.txtH->setText("0");

    b.run.cmdDone_Click();

    QCOMPARE(b.Written(), (QStringList{"QZPic0000.jpg", "QZPic0001.jpg"}));
    // Read back by a tool of its own.
    QCOMPARE(Identify("%m %w %h %Q", b.Output(0)), QString("JPEG 120 80 80"));
    QCOMPARE(Identify("%m %w %h %Q", b.Output(1)), QString("JPEG 120 240 80"));
    QCOMPARE(b.messages.shown.size(), 1);
    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder);
    QCOMPARE(b.messages.shown[0].icon, MessageIcon::Information);
    QCOMPARE(b.messages.shown[0].title, QString("Imbrivo"));
}

void TestBatch::saveIntoMissingFolder()
{
    Batch b;
    const QString path = b.AddPicture("a.png");
    b.settings.OutputFolder = b.dir.filePath("gone");

    b.run.cmdDone_Click();

    QCOMPARE(b.messages.shown.size(), 1);
    QCOMPARE(b.messages.shown[0].text,
             ReportStart + b.dir.filePath("gone") + "\r\n\r\n" + ErrorLogHeader + path + "在保存时发生错误:.\r\n");
    QVERIFY(!QFileInfo::exists(b.dir.filePath("gone")));
}

void TestBatch::failedSaveKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QZPic0000.jpg");
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier run's picture");
    earlier.close();

    // Wider than JPEG can hold: the encoder gives up half-way.
    QImage tooWide(70000, 2, QImage::Format_RGB32);
    tooWide.fill(Qt::gray);
    QVERIFY(!SavePictureAsJpeg(tooWide, path, OutputJpegQuality));

    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier run's picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QZPic0000.jpg"});
}

void TestBatch::fullDiskLeavesOnlyCompleteFiles()
{
    Batch b;
    b.form.txtW->setText("240");
    // An earlier run leaves small complete pictures for the first four entries.
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << b.AddPicture(QString("p%1.png").arg(i), 320, 240);
    b.run.cmdDone_Click();
    QList<QByteArray> earlier;
    for (int i = 0; i < 4; ++i)
        earlier << Bytes(b.Output(i));

    // This run's pictures make files from small to big; what each should be is
    // found by composing it alone with no limit.
    for (int i = 0; i < 8; ++i) {
        const QString path = b.dir.filePath(QString("src/p%1.png").arg(i));
        WritePicture(path, Noise(320, 240, i * 36, quint32(i)));
        if (i >= 4) {
            paths << path;
            b.form.lstFile->addItem(path);
        }
    }
    JobSettings alone = b.settings;
    ImageComposer composer;
    QTemporaryDir scratch;
    QList<QByteArray> expected;
    for (int i = 0; i < 8; ++i) {
        QVERIFY(composer.ComposeImage(RequestFor(alone, paths[i], 240, 0, 0, 4)).composed);
        const QString own = scratch.filePath(QString("%1.jpg").arg(i));
        QVERIFY(SavePictureAsJpeg(composer.Result(), own, OutputJpegQuality));
        expected << Bytes(own);
        QVERIFY(expected[i].size() > earlier.value(i).size());
    }
    // Between the sizes of the fourth and the fifth file: the first four fit, the others stop part-way.
    QVERIFY(expected[3].size() + 100 < expected[4].size());
    const rlim_t limit = rlim_t(expected[3].size() + expected[4].size()) / 2;

    {
        const FileSizeLimit full(limit);
        b.run.cmdDone_Click();
    }

    QString lines;
    for (int i = 4; i < 8; ++i)
        lines += paths[i] + "在保存时发生错误:.\r\n";
    QCOMPARE(b.messages.shown.size(), 2);
    QCOMPARE(b.messages.shown[1].text, ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + lines);
    // Nothing half-written: the entries that fit are the new files, the others have no file.
    QCOMPARE(QDir(b.settings.OutputFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{"QZPic0000.jpg", "QZPic0001.jpg", "QZPic0002.jpg", "QZPic0003.jpg"}));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(Bytes(b.Output(i)) == expected[i], qPrintable(QString("entry %1").arg(i)));

    // With earlier files in place of the ones that cannot be written, those stay as they were.
    for (int i = 4; i < 8; ++i)
        QCOMPARE(WriteBytes(b.Output(i), earlier[i - 4]), b.Output(i));
    {
        const FileSizeLimit full(limit);
        b.run.cmdDone_Click();
    }
    QCOMPARE(b.messages.shown[2].text, ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + lines);
    QCOMPARE(QDir(b.settings.OutputFolder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 8);
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(Bytes(b.Output(i)) == (i < 4 ? expected[i] : earlier[i - 4]), qPrintable(QString("entry %1").arg(i)));
    }
}

void TestBatch::secondRunReplacesTheFirst()
{
    Batch b;
    b.AddPicture("a.png", 300, 200);
    b.form.txtW->setText("150");
    b.run.cmdDone_Click();
    QCOMPARE(QImage(b.Output(0)).width(), 150);

    b.form.txtW->setText("60");
    b.run.cmdDone_Click();
    QCOMPARE(QImage(b.Output(0)).width(), 60);
    QCOMPARE(b.Written(), QStringList{"QZPic0000.jpg"});
    QCOMPARE(b.messages.shown.size(), 2);
    QCOMPARE(b.messages.shown[1].text, ReportStart + b.settings.OutputFolder);
}

void TestBatch::writersOfOneNameEachWriteTheirOwnFile()
{
    // Two runs into one folder, or a run and the viewer, may write one name at once.
    QTemporaryDir dir;
    const QString path = dir.filePath("QZPic0000.jpg");
    DurableFile first(path);
    DurableFile second(path);
    QVERIFY(first.Open());
    QVERIFY(second.Open());
    QVERIFY(first.Write("first", 5));
    QVERIFY(second.Write("second", 6));
    QVERIFY(first.Commit());
    QCOMPARE(Bytes(path), QByteArray("first"));
    QVERIFY(second.Commit());
    QCOMPARE(Bytes(path), QByteArray("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QZPic0000.jpg"});
}

void TestBatch::unreadableEntryLeavesGapAndOneLine()
{
    Batch b;
    b.AddPicture("a.png");
    const QString missing = b.AddMissing("gone.jpg");
    b.AddPicture("c.png");

    b.run.cmdDone_Click();

    QCOMPARE(b.Written(), (QStringList{"QZPic0000.jpg", "QZPic0002.jpg"}));
    QCOMPARE(b.messages.shown.size(), 1);
    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + missing +
                                           "在读取时发生错误:(错误代码:1)。\r\n");
}

// clang-format off
void TestBatch::checksBeforeTheRun_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");  // empty: the run goes ahead
    QTest::addColumn<QString>("focused");  // the box that gets the focus with its text selected

    QTest::newRow("empty list") << 0 << "600" << "0" << "没有添加要处理的图片！" << "";
    QTest::newRow("both 0") << 2 << "0" << "0" << "图片尺寸不能同时为0！" << "txtW";
    QTest::newRow("0 and 00 are texts that differ") << 2 << "0" << "00" << "" << "";
    QTest::newRow("width not a number") << 2 << "abc" << "0" << "图片尺寸必须是数字！" << "txtW";
    QTest::newRow("height not a number") << 2 << "0" << "30px" << "图片尺寸必须是数字！" << "txtH";
    QTest::newRow("empty width") << 2 << "" << "300" << "图片尺寸必须是数字！" << "txtW";
}
// clang-format on

void TestBatch::checksBeforeTheRun()
{
    QFETCH(int, entries);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    Batch b;
    b.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.host));
    QApplication::setActiveWindow(&b.host);
    for (int i = 0; i < entries; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.form.txtW->setText(width);
    b.form.txtH->setText(height);
    b.form.lstFile->setFocus();

    b.run.cmdDone_Click();

    QCOMPARE(b.messages.shown.size(), 1);
    if (message.isEmpty()) {
        QVERIFY(b.messages.shown[0].text.startsWith(ReportStart));
        return;
    }
    QCOMPARE(b.messages.shown[0].text, message);
    QCOMPARE(b.messages.shown[0].icon, MessageIcon::Critical);
    QVERIFY(b.Written().isEmpty());
    QCOMPARE(b.form.cmdDone->text(), QString("开始处理"));
    if (!focused.isEmpty()) {
        QLineEdit *box = b.host.findChild<QLineEdit *>(focused);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), box->text());
    }
}

void TestBatch::progressAndCleanUp()
{
    Batch b;
    for (int i = 0; i < 5; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.settings.ErrorLog += "an earlier line\r\n";
    b.settings.ErrorFlag = true;

    b.run.cmdDone_Click();

    // Each composition starts by showing its picture; the button then reads the entries done.
    QCOMPARE(b.status.shown.size(), 6);
    QCOMPARE(b.status.shown[3], "正在处理" + b.form.lstFile->item(3)->text());
    QCOMPARE(b.status.startButton[3], QString("处理进度:3/5"));
    QCOMPARE(b.status.startButton[4], QString("处理进度:4/5"));
    QCOMPARE(b.status.shown[5], ProgramInfoLine);
    QCOMPARE(b.Written().size(), 5);
    // A line logged before the run is reported with it; afterwards the log starts afresh.
    QCOMPARE(b.messages.shown[0].text,
             ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + "an earlier line\r\n");
    QCOMPARE(b.settings.ErrorLog, ErrorLogHeader);
    QVERIFY(!b.settings.ErrorFlag);
    QCOMPARE(b.status.busy, (QList<bool>{true, true, true, true, true, false}));
    QVERIFY(b.host.isEnabled());
    QCOMPARE(b.host.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(b.form.cmdDone->text(), QString("开始处理"));
}

// The window shows the run from its start, and the status line names the
// entry whose picture is being read, however long the read takes.
void TestBatch::eachEntryIsNamedBeforeItIsRead()
{
    Batch b;
    b.AddPicture("first.png");
    // Not there until the status line names it; in the output folder, so read at its turn.
    const QString late = b.dir.filePath("out/late.png");
    b.form.lstFile->addItem(late);
    b.AddPicture("last.png");
    bool eventsRan = false;
    QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
    QList<bool> eventsRanBefore;
    b.status.onShow = [&](int count) {
        eventsRanBefore.append(eventsRan);
        if (b.status.shown[count - 1] == "正在处理" + late)
            WritePicture(late, Filled(300, 200, Qt::blue));
    };

    b.run.cmdDone_Click();

    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder);
    QVERIFY(Near(QImage(b.Output(1)).pixel(150, 100), Qt::blue));
    QVERIFY(eventsRanBefore.first());
}

void TestBatch::eachOutputIsItsOwnEntry()
{
    Batch b;
    // Pictures that differ in size, colour and pattern, so that any mix-up between
    // an entry and another entry's picture shows; enough of them to keep the read-ahead busy.
    QStringList paths;
    for (int i = 0; i < 14; ++i) {
        if (i == 6) {
            paths << b.AddMissing("gone.png");
            continue;
        }
        QImage picture(200 + 37 * i, 150 + 23 * (i % 5), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * (i + 1)) % 256, (y * 3 + 20 * i) % 256, (x + y + 50 * i) % 256));
        }
        const QString path = b.dir.filePath(QString("src/p%1.png").arg(i));
        WritePicture(path, picture);
        b.form.lstFile->addItem(path);
        paths << path;
    }
    QImage ring = Filled(100, 80, Qt::darkRed, QImage::Format_ARGB32);
    {
        QPainter painter(&ring);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(10, 10, 80, 60, Qt::transparent);
    }
    b.settings.BorderName = WritePicture(b.dir.filePath("ring.png"), ring);
    b.settings.WatermarkImagePath = WritePicture(b.dir.filePath("mark.png"), Filled(40, 20, Qt::yellow));
    b.settings.WatermarkText = "版权所有";
    b.settings.WatermarkColor = 0xFF0000;
    b.form.txtW->setText("150");

    b.run.cmdDone_Click();

    // The same entries composed and saved one at a time, with nothing read ahead.
    QTemporaryDir alone;
    JobSettings settings = b.settings;
    ImageComposer composer;
    for (int i = 0; i < paths.size(); ++i) {
        const QString output = b.Output(i);
        const bool composed = composer.ComposeImage(RequestFor(settings, paths[i], 150, 0, 0, 4)).composed;
        QCOMPARE(composed, i != 6);
        QCOMPARE(QFileInfo::exists(output), composed);
        if (!composed)
            continue;
        const QString own = alone.filePath(QString("%1.jpg").arg(i));
        QVERIFY(SavePictureAsJpeg(composer.Result(), own, OutputJpegQuality));
        const QImage batch(output), single(own);
        QCOMPARE(batch.width(), 150);
        QVERIFY2(batch == single, qPrintable(QString("entry %1").arg(i)));
    }
    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + paths[6] +
                                           "在读取时发生错误:(错误代码:1)。\r\n");
}

// clang-format off
void TestBatch::reportOfALongLogFitsTheScreen_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");  // of each line's path, in characters

    QTest::newRow("200 lines") << 200 << 60;
    QTest::newRow("200 long lines") << 200 << 400;
    QTest::newRow("no line") << 0 << 0;
}
// clang-format on

void TestBatch::reportOfALongLogFitsTheScreen()
{
    QFETCH(int, lines);
    QFETCH(int, width);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.size() != QSize(1024, 768))
        QSKIP("needs a screen of 1024 x 768");
    QVERIFY(InstallToolkitTexts());
    JobSettings settings;
    SetStartValues(settings);
    for (int i = 0; i < lines; ++i)
        AppendErrorLine(settings, QString("/home/u/图片/%1.jpg").arg(i, width, 10, QLatin1Char('0')) +
                                      "在读取时发生错误:(错误代码:1)。");
    QString report = ReportStart + "/home/u/图片输出";
    const QString log = TakeErrorLog(settings);
    if (!log.isEmpty())
        report += "\r\n\r\n" + log;

    QString seen;
    const bool shown = RunModal<QDialog>(
        [&] { QtMessageBoxes().Show(report, MessageIcon::Information); },
        [&](QDialog &dialog) {
            QDialog *box = &dialog;
            QPushButton *ok = nullptr;
            for (QPushButton *button : box->findChildren<QPushButton *>())
                ok = button->isVisible() ? button : ok;
            QVERIFY(ok);
            seen = box->windowTitle() + "|" + ok->text();
            QVERIFY2(
                screen.contains(box->frameGeometry()),
                qPrintable(QString("%1,%2 %3x%4").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height())));
            QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
            // Every line is there, the last one too, to be scrolled to.
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts << label->text();
            QVERIFY(texts.join("\n").contains(QString(report).replace("\r\n", "\n")));
            QTest::mouseClick(ok, Qt::LeftButton);
        });

    QVERIFY(shown);
    QCOMPARE(seen, QString("Imbrivo|确定"));
}

void TestBatch::escapeStopsTheRunAfterItsEntry()
{
    Batch b;
    for (int i = 0; i < 60; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.host));
    b.host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.host));
    // Esc pressed on the keyboard, through the X server, while the fourth entry is composed.
    b.status.onShow = [](int shown) {
        if (shown == 4)
            QCOMPARE(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    };

    b.run.cmdDone_Click();

    QCOMPARE(b.messages.shown.size(), 1);
    const QStringList lines = b.messages.shown[0].text.split("\r\n");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], ReportStart + b.settings.OutputFolder);
    const QRegularExpressionMatch done = QRegularExpression("^已处理 (\\d+)/60 个文件，其余已取消。$").match(lines[1]);
    QVERIFY2(done.hasMatch(), qPrintable(lines[1]));
    // The entry being composed is finished; the key is seen between entries soon after.
    const int count = done.captured(1).toInt();
    QVERIFY2(count >= 4 && count < 60, qPrintable(lines[1]));
    QCOMPARE(b.Written().size(), count);
    QVERIFY(b.host.isVisible());
    QVERIFY(b.host.isEnabled());
    QCOMPARE(b.form.cmdDone->text(), QString("开始处理"));
}

void TestBatch::closingDuringTheRunClosesAfterTheReport()
{
    Batch b;
    for (int i = 0; i < 5; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.AddMissing("gone.png");
    b.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.host));
    b.status.onShow = [&b](int shown) {
        if (shown == 2)
            QVERIFY(!b.host.close());
        if (shown == 4)
            QVERIFY(b.host.isVisible());
    };

    b.run.cmdDone_Click();

    // Two entries done, the window open until the report was shown, closed after it.
    QCOMPARE(b.status.shown.size(), 3);
    QCOMPARE(b.Written(), (QStringList{"QZPic0000.jpg", "QZPic0001.jpg"}));
    QCOMPARE(b.messages.shown.size(), 1);
    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder + "\r\n已处理 2/6 个文件，其余已取消。");
    QVERIFY(!b.host.isVisible());
}

void TestBatch::inputDuringTheLastEntryIsDropped()
{
    // The batch lets events through only now and then: what came in during its last
    // entry is dropped as well, not typed into the window once the run is over.
    Batch b;
    for (int i = 0; i < 2; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.host));
    const QString width = b.form.txtW->text();
    b.status.onShow = [&b](int shown) {
        if (shown == 2)
            QCoreApplication::postEvent(b.form.txtW, new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5"));
    };

    b.run.cmdDone_Click();
    QCoreApplication::processEvents();

    QCOMPARE(b.Written().size(), 2);
    QCOMPARE(b.form.txtW->text(), width);
}

// clang-format off
void TestBatch::entriesInTheOutputFolderAreReadAtTheirTurn_data()
{
    QTest::addColumn<QString>("through");  // the folder the list names the output folder by

    QTest::newRow("the output folder") << "out";
    QTest::newRow("a link to it") << "link";
    // Links to its files, the second one leading nowhere until entry 1 is written.
    QTest::newRow("links to its files") << "filelinks";
    // The same folder under another path, which only its device and inode tell.
    QTest::newRow("a bind mount of it") << "bound";
}
// clang-format on

void TestBatch::entriesInTheOutputFolderAreReadAtTheirTurn()
{
    QFETCH(QString, through);

    Batch b;
    QVERIFY(QFile::link(b.settings.OutputFolder, b.dir.filePath("link")));
    QVERIFY(QDir(b.dir.path()).mkdir("filelinks"));
    for (const QString name : {"QZPic0000.jpg", "QZPic0001.jpg"})
        QVERIFY(QFile::link(b.settings.OutputFolder + "/" + name, b.dir.filePath("filelinks/" + name)));
    QVERIFY(QDir(b.dir.path()).mkdir("bound"));
    const QString bound = b.dir.filePath("bound");
    if (through == "bound" && QProcess::execute("mount", {"--bind", b.settings.OutputFolder, bound}) != 0)
        QSKIP("bind mounts need root");
    const auto unmount = qScopeGuard([&] {
        if (through == "bound")
            QProcess::execute("umount", {bound});
    });
    // An earlier run's first picture, red; this run writes a green one over it.
    WritePicture(b.Output(0), Filled(300, 200, Qt::red), "jpg");
    WritePicture(b.dir.filePath("src/green.png"), Filled(300, 200, Qt::darkGreen));
    WritePicture(b.dir.filePath("src/blue.png"), Filled(300, 200, Qt::blue));
    b.form.lstFile->addItem(b.dir.filePath("src/green.png"));
    b.form.lstFile->addItem(b.dir.filePath("src/blue.png"));
    // Entries 2 and 3 are what entries 0 and 1 write; the second does not exist when the run starts.
    b.form.lstFile->addItem(b.dir.filePath(through + "/QZPic0000.jpg"));
    b.form.lstFile->addItem(b.dir.filePath(through + "/QZPic0001.jpg"));
    for (int i = 0; i < 12; ++i)
        b.AddPicture(QString("p%1.png").arg(i));
    b.form.txtW->setText("150");

    b.run.cmdDone_Click();

    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder);
    QVERIFY(Near(QImage(b.Output(2)).pixel(75, 50), Qt::darkGreen));
    QVERIFY(Near(QImage(b.Output(3)).pixel(75, 50), Qt::blue));
    QCOMPARE(b.Written().size(), 16);
}

void TestBatch::takeGivesTheEntryAskedFor()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << WritePicture(dir.filePath(QString("p%1.png").arg(i)), Filled(100, 10 + i, Qt::gray));
    SourcePrefetcher prefetcher(paths, 100, 0, dir.filePath("out"));

    // Entries passed over are never handed out in place of a later one.
    for (const int index : {0, 1, 4, 5, 9}) {
        const SourcePicture picture = prefetcher.Take(index);
        QCOMPARE(picture.failure, SourcePicture::Failure::None);
        QCOMPARE(picture.height, 10 + index);
    }
    QCOMPARE(prefetcher.InFlight(), 0);
}

void TestBatch::readAheadStaysWithinItsMemory()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths << WritePicture(dir.filePath(QString("p%1.png").arg(i)), Filled(40, 30, Qt::gray));

    // 8000 x 6000 pixels take 183 MB: one picture is read ahead, whatever the cores.
    const qint64 budget = qint64(256) << 20;
    SourcePrefetcher big(paths, TargetSize{8000, 0}, dir.filePath("out"), budget);
    QCOMPARE(big.Take(0).width, 8000);
    QCOMPARE(big.InFlight(), 1);
    QCOMPARE(big.Take(1).width, 8000);
    QCOMPARE(big.InFlight(), 1);

    // Before the first picture is read its height is taken to be its width: 64 MB, four
    // ahead. Once it is known to be 48 MB, five.
    SourcePrefetcher large(paths, TargetSize{4000, 0}, dir.filePath("out"), budget);
    QCOMPARE(large.Take(0).height, 3000);
    QCOMPARE(large.InFlight(), qMin(4, 4 * QThread::idealThreadCount()));
    QCOMPARE(large.Take(1).height, 3000);
    QCOMPARE(large.InFlight(), qMin(5, 4 * QThread::idealThreadCount()));

    // Small pictures keep every core busy.
    SourcePrefetcher small(paths, TargetSize{600, 0}, dir.filePath("out"), budget);
    QCOMPARE(small.Take(0).width, 600);
    QCOMPARE(small.InFlight(), 4 * QThread::idealThreadCount());

    // Nothing in the output folder is read ahead.
    SourcePrefetcher inOutput(paths, 600, 0, dir.path());
    QCOMPARE(inOutput.Take(0).width, 600);
    QCOMPARE(inOutput.InFlight(), 0);
}

void TestBatch::readAheadHoldsAtAnEntryNotYetDecided()
{
    // --skip-existing decides on other threads whether an entry is read at all: the
    // read-ahead goes as far as the answers do, and never waits for one.
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << WritePicture(dir.filePath(QString("p%1.png").arg(i)), Filled(40, 30, Qt::gray));
    int answered = 2; // entries below have their answer; entry 3 is not wanted
    SourcePrefetcher prefetcher(paths, TargetSize{40, 0}, QString(), qint64(256) << 20, {},
                                [&answered](int index) -> std::optional<bool> {
                                    if (index >= answered)
                                        return std::nullopt;
                                    return index != 3;
                                });
    QCOMPARE(prefetcher.Take(0).width, 40);
    QCOMPARE(prefetcher.InFlight(), 1);
    answered = 6;
    QCOMPARE(prefetcher.Take(1).width, 40);
    QCOMPARE(prefetcher.InFlight(), 3);
    for (const int index : {2, 4, 5})
        QCOMPARE(prefetcher.Take(index).width, 40);
}

void TestBatch::budgetFollowsTheMemoryAllowed_data()
{
    QTest::addColumn<QByteArray>("cgroupLimit");
    QTest::addColumn<qint64>("usable");
    QTest::addColumn<qint64>("budget");
    const qint64 MB = qint64(1) << 20;
    // clang-format off
    QTest::newRow("a large machine")         << QByteArray("max\n")                << qint64(0)          << 192 * MB;
    QTest::newRow("version 1, unlimited")    << QByteArray("9223372036854771712\n") << qint64(0)          << 192 * MB;
    QTest::newRow("a 2 GiB container")       << QByteArray("2147483648\n")         << qint64(2048) * MB  << 128 * MB;
    QTest::newRow("a 512 MiB container")     << QByteArray("536870912")            << qint64(512) * MB   << 64 * MB;
    QTest::newRow("nothing known")           << QByteArray("")                     << qint64(0)          << 192 * MB;
    // clang-format on
}

void TestBatch::cgroupLimitHoldsForAllBelowIt()
{
    // A tree as a cgroup mount shows it: the limit of 1 GiB two levels up holds for the
    // process's cgroup, which says "max"; a path the mount does not show (a container
    // without a cgroup namespace) still finds the root's limit.
    QTemporaryDir mount;
    QDir(mount.path()).mkpath("a/b");
    WriteBytes(mount.filePath("memory.max"), "max\n");
    WriteBytes(mount.filePath("a/memory.max"), "1073741824\n");
    WriteBytes(mount.filePath("a/b/memory.max"), "max\n");
    QCOMPARE(MemoryBudget::CgroupTreeLimit(mount.path(), "/a/b", "memory.max"), qint64(1) << 30);
    WriteBytes(mount.filePath("memory.max"), "536870912\n");
    QCOMPARE(MemoryBudget::CgroupTreeLimit(mount.path(), "/docker/0123abcd", "memory.max"), qint64(512) << 20);
    QCOMPARE(MemoryBudget::CgroupTreeLimit(mount.path(), "/a/b", "memory.max"), qint64(512) << 20);
}

void TestBatch::budgetFollowsTheMemoryAllowed()
{
    QFETCH(QByteArray, cgroupLimit);
    QFETCH(qint64, usable);
    QFETCH(qint64, budget);
    QCOMPARE(MemoryBudget::CgroupLimit(cgroupLimit), usable);
    QCOMPARE(MemoryBudget::BudgetFor(usable), budget);
}

void TestBatch::truncatedPicturesGiveAReadErrorAndNoOutput()
{
    Batch b;
    const QString fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR "/decoding/");
    const QStringList cut{"jpeg-truncated.jpg", "jpeg-progressive-truncated.jpg", "png-truncated.png",
                          "gif-truncated.gif",  "bmp-truncated-palette.bmp",      "bmp-truncated-header.bmp"};
    QString lines;
    for (const QString &name : cut) {
        b.form.lstFile->addItem(fixtures + name);
        lines += fixtures + name + "在读取时发生错误:(错误代码:4)。\r\n";
    }
    b.form.txtW->setText("16");

    b.run.cmdDone_Click();

    QVERIFY(b.Written().isEmpty());
    QCOMPARE(b.messages.shown[0].text, ReportStart + b.settings.OutputFolder + "\r\n\r\n" + ErrorLogHeader + lines);
}

// The writer encodes straight from the canvas's rows with optimised Huffman tables; the
// header, the sampling and the coefficients stay those of Qt's own JPEG writer, which
// wrote the program's files before, so the decoded pixels are the same.
void TestBatch::jpegDecodesAsQtsWriterMadeIt()
{
    QTemporaryDir dir;
    // The last is just too big for tables fitted to it.
    for (const QSize &size : {QSize(600, 450), QSize(333, 101), QSize(1, 1), QSize(4097, 4096)}) {
        QImage canvas = Noise(size.width(), size.height(), 60, quint32(size.width()));
        canvas.setDotsPerMeterX(3780);
        canvas.setDotsPerMeterY(3780);
        const QString ours = dir.filePath("ours.jpg");
        QVERIFY(SavePictureAsJpeg(canvas, ours, OutputJpegQuality));
        QByteArray qts;
        QBuffer buffer(&qts);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(OutputJpegQuality);
        QVERIFY(writer.write(canvas));

        const QByteArray written = Bytes(ours);
        if (qint64(size.width()) * size.height() <= JpegOptimizedPixels)
            QVERIFY(written.size() < qts.size());
        // JFIF at 96 dots per inch, as before.
        QCOMPARE(written.mid(6, 5), QByteArray("JFIF\0", 5));
        QCOMPARE(written.mid(13, 5), QByteArray("\x01\x00\x60\x00\x60", 5));
        QImage before;
        QVERIFY(before.loadFromData(qts, "jpeg"));
        QCOMPARE(QImage(ours), before);
    }
}

// Esc or a closed window stops the batch; what it had read ahead must not hold the
// report back: queued reads never start, and a running one is told to stop.
void TestBatch::stoppingCancelsTheReadsAhead()
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { pool.setMaxThreadCount(threads); });

    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << QString("/pictures/%1.jpg").arg(i);
    QSemaphore running;
    std::atomic<int> started = 0;
    std::atomic<bool> sawCancel = false;
    const auto reader = [&](const QString &path, const TargetSize &, const std::atomic<bool> &cancelled) {
        ++started;
        if (path.endsWith("1.jpg")) {
            running.release();
            // The decoders look at the flag between rows; this one waits for nothing else.
            while (!cancelled.load())
                QThread::yieldCurrentThread();
            sawCancel = true;
        }
        return ReadSourcePicture(QString(), TargetSize{100, 0});
    };
    {
        SourcePrefetcher prefetcher(paths, TargetSize{100, 0}, QString(), MemoryBudget::ReadAheadShare(), reader);
        prefetcher.Take(0);
        QCOMPARE(prefetcher.InFlight(), 4); // four for the one reading thread
        running.acquire();                  // entry 1 is being read; 2 to 4 wait in the pool's queue
        prefetcher.Cancel();
        QCOMPARE(prefetcher.InFlight(), 0);
    }
    QVERIFY(sawCancel);
    QCOMPARE(started.load(), 2); // entry 0, read in turn, and entry 1
}

// Esc while the run waits for a picture still being read (the first one included,
// which is read on a worker too when the wait may be left): the wait is left, the
// read in hand and those ahead are cancelled, and the picture is a cancelled read.
void TestBatch::stopWhileWaitingCancelsTheReadInHand()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << QString("/pictures/%1.jpg").arg(i);
    std::atomic<int> cancelledReads = 0;
    const auto reader = [&](const QString &, const TargetSize &, const std::atomic<bool> &cancelled) {
        // Slow as a big picture: it ends only when it is cancelled.
        while (!cancelled.load())
            QThread::yieldCurrentThread();
        ++cancelledReads;
        return ReadSourcePicture(QString(), TargetSize{100, 0});
    };
    int asked = 0;
    SourcePrefetcher prefetcher(paths, TargetSize{100, 0}, QString(), MemoryBudget::ReadAheadShare(), reader);
    const SourcePicture picture = prefetcher.Take(0, [&asked] { return ++asked < 3; });

    QCOMPARE(asked, 3);
    QCOMPARE(picture.failure, SourcePicture::Failure::Read);
    QCOMPARE(picture.status, GraphicsStatus::Cancelled);
    QCOMPARE(prefetcher.InFlight(), 0);
    QVERIFY(cancelledReads.load() >= 1);
}

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
