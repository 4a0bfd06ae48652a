// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ProgramFolders.h"
#include "engine/TextFileLines.h"
#include "engine/TextToNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test; a slot with a matching _data slot runs once per row
// added there, and QFETCH reads that row's cells by column name and type.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void textToLong_data();
    void textToLong();
    void readTextFileLines_data();
    void readTextFileLines();
    void readTextFileLinesRefusesWhatIsNotAFile();
    void programFolders_data();
    void programFolders();
    void userFoldersMadeOnlyWhenInstalled();
    void userFoldersThatCannotBeMade();
};

// TextToLong accepts blanks around the number, a sign, a fraction and an exponent, and rounds
// halves to even. It refuses anything left after the number, a comma, a value above the int range,
// inf and full-width digits. The value column of refused rows is never compared.
void TestPlatform::textToLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "600" << true << 600;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "00" << true << 0;
    QTest::newRow("blanks around") << "  300 " << true << 300;
    QTest::newRow("tab") << "\t42" << true << 42;
    QTest::newRow("signed") << "-5" << true << -5;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("half to even down") << "2.5" << true << 2;
    QTest::newRow("half to even up") << "3.5" << true << 4;
    QTest::newRow("negative half") << "-2.5" << true << -2;
    QTest::newRow("fraction up") << "2.6" << true << 3;
    // ".5" is exactly half, so half to even gives 0, not 1.
    QTest::newRow("leading dot") << ".5" << true << 0;
    QTest::newRow("exponent") << "1e3" << true << 1000;
    // 2147483647 is the largest int; the "too large" row, one above it, must be refused rather
    // than wrapped.
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "   " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("number then letters") << "12px" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("comma") << "1,5" << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("infinity") << "inf" << false << 0;
    QTest::newRow("full-width digits") << "６００" << false << 0;
}

// has_value is checked first, and the optional is dereferenced only for rows that expect a number,
// so refused rows never read an empty optional.
void TestPlatform::textToLong()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);

    const auto number = TextToLong(text);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*number, value);
}

// Only the text of each line is compared. The rows cover CR LF and LF endings, BOM removal and GBK
// detection.
void TestPlatform::readTextFileLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("no trimming") << QByteArray(" a \r\n") << QStringList{" a "};
    // An empty file gives an empty list, while a lone line end gives one empty line. So a final
    // line end never adds a trailing empty line, as the "CR LF" row also shows.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("UTF-8") << QByteArray("无边框\r\n胶片\r\n") << QStringList{"无边框", "胶片"};
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF无边框\n") << QStringList{"无边框"};
    // 无边框 and 金色 in GBK
    QTest::newRow("GBK") << QByteArray("\xCE\xDE\xB1\xDF\xBF\xF2\r\n\xBD\xF0\xC9\xAB\r\n")
                         << QStringList{"无边框", "金色"};
}

void TestPlatform::readTextFileLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    const QString path = dir.filePath("list.ini");
    QFile file(path);
    // The file is closed before reading so the written bytes are on disk. The temporary folder and
    // the file are removed when dir leaves scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const auto read = ReadTextFileLines(path);
    QVERIFY(read.has_value());
    QStringList texts;
    for (const TextFileLine &line : *read)
        texts << line.text;
    QCOMPARE(texts, lines);
}

// A missing path and a folder both give an empty optional. This tells them apart from an empty
// file, which gives a present but empty list.
void TestPlatform::readTextFileLinesRefusesWhatIsNotAFile()
{
    QTemporaryDir dir;
    QVERIFY(!ReadTextFileLines(dir.filePath("missing.ini")).has_value());
    QVERIFY(!ReadTextFileLines(dir.path()).has_value());
}

void TestPlatform::programFolders_data()
{
    // Only a folder named bk beside the executable marks a build or portable copy. A plain file of
    // that name still counts as installed.
    QTest::addColumn<QString>("besideExecutable"); // "bk/" a folder, "bk" a file, "" nothing
    QTest::addColumn<bool>("installed");

    QTest::newRow("build or portable copy") << "bk/" << false;
    QTest::newRow("installed") << "" << true;
    QTest::newRow("a file named bk") << "bk" << true;
}

// Paths are written with <t> for the temporary folder: bin/ holds the executable,
// share/imbrivo/ the install's data, cache/, pictures/ and data/ stand for the user's.
void TestPlatform::programFolders()
{
    QFETCH(QString, besideExecutable);
    QFETCH(bool, installed);

    QTemporaryDir dir;
    const QString t = dir.path();
    // bin stands for the executable's folder in every row; each row adds its own bk entry beside
    // it.
    QVERIFY(QDir(t).mkpath("bin"));
    if (besideExecutable == "bk/")
        QVERIFY(QDir(t).mkpath("bin/bk"));
    if (besideExecutable == "bk") {
        // Opening for writing creates the empty file, which is closed when file leaves this block.
        QFile file(t + "/bin/bk");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const ProgramFolders folders =
        LocateProgramFolders(t + "/bin", UserFolders{t + "/cache", t + "/pictures", t + "/data"});
    QCOMPARE(folders.installed, installed);
    // When installed, data is the share folder beside bin and the user paths come from
    // UserFolders. Otherwise every path falls back to bin, and userBorders stays empty.
    if (installed) {
        QCOMPARE(folders.data, t + "/share/imbrivo");
        QCOMPARE(folders.userBorders, t + "/data/bk");
        QCOMPARE(folders.defaultOutput, t + "/pictures/图片输出");
        QCOMPARE(folders.tempBitmap, t + "/cache/temp.bmp");
        QCOMPARE(folders.chooserStart, t + "/pictures");
    } else {
        QCOMPARE(folders.data, t + "/bin");
        QCOMPARE(folders.userBorders, QString());
        QCOMPARE(folders.defaultOutput, t + "/bin/图片输出");
        QCOMPARE(folders.tempBitmap, t + "/bin/temp.bmp");
        QCOMPARE(folders.chooserStart, t + "/bin");
    }
}

// Both calls use the same UserFolders. The portable copy makes nothing under home yet still
// reports success, while the installed one makes the output and cache folders only.
void TestPlatform::userFoldersMadeOnlyWhenInstalled()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    const UserFolders user{t + "/home/.cache/Imbrivo", t + "/home/Pictures", t + "/home/.local/share/Imbrivo"};

    QVERIFY(QDir(t).mkpath("portable/bk"));
    const ProgramFolders portable = LocateProgramFolders(t + "/portable", user);
    QVERIFY(MakeUserFolders(portable));
    QVERIFY(!QFileInfo::exists(portable.defaultOutput));
    QVERIFY(!QFileInfo::exists(t + "/home"));

    QVERIFY(QDir(t).mkpath("usr/bin"));
    const ProgramFolders installed = LocateProgramFolders(t + "/usr/bin", user);
    QVERIFY(MakeUserFolders(installed));
    QVERIFY(QFileInfo(t + "/home/Pictures/图片输出").isDir());
    QVERIFY(QFileInfo(t + "/home/.cache/Imbrivo").isDir());
    QVERIFY(!QFileInfo::exists(installed.tempBitmap));
    QVERIFY(!QFileInfo::exists(installed.userBorders)); // the user makes it to add borders

    // A second call on folders that already exist must still return true.
    QVERIFY(MakeUserFolders(installed)); // the next start finds them made
}

// A file at the pictures path makes the output folder impossible, so false is returned even though
// the cache folder is created.
void TestPlatform::userFoldersThatCannotBeMade()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    QFile pictures(t + "/pictures");
    QVERIFY(pictures.open(QIODevice::WriteOnly)); // a file where the Pictures folder should be
    QVERIFY(QDir(t).mkpath("bin"));

    const ProgramFolders folders =
        LocateProgramFolders(t + "/bin", UserFolders{t + "/cache", t + "/pictures", t + "/data"});
    QVERIFY(!MakeUserFolders(folders));
    QVERIFY(QFileInfo(t + "/cache").isDir()); // what could be made is made
}

// QTEST_GUILESS_MAIN runs the tests with no GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
