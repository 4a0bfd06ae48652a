// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FolderPictures.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// "测试" in GBK: not UTF-8 (many GBK names are, by chance).
const QByteArray Gbk("\xB2\xE2\xCA\xD4");

// Makes a file or folder under its exact bytes, which Qt's own file classes cannot name.
bool MakeFile(const QByteArray &path, const QByteArray &content)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = descriptor >= 0 && ::write(descriptor, content.constData(), content.size()) == content.size();
    return descriptor >= 0 && ::close(descriptor) == 0 && written;
}

// QTemporaryDir cannot remove what Qt cannot name.
void RemoveTree(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

QByteArray PngBytes()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}
}

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void bytesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reported");
        QTest::newRow("ascii") << QByteArray("/tmp/a b.jpg") << "/tmp/a b.jpg"
                               << "/tmp/a b.jpg";
        QTest::newRow("utf-8 chinese") << QByteArray("/照片/图.jpg") << "/照片/图.jpg"
                                       << "/照片/图.jpg";
        QTest::newRow("utf-8 replacement character") << QByteArray("\xEF\xBF\xBD.png") << "\uFFFD.png"
                                                     << "\uFFFD.png";
        QTest::newRow("gbk") << "/p/" + Gbk + ".jpg"
                             << "/p/\uFFFD\uFFFD\uFFFD\uFFFD.jpg"
                             << "/p/\\xb2\\xe2\\xca\\xd4.jpg";
        QTest::newRow("invalid byte in utf-8") << QByteArray("/p/图\xFF片.gif") << "/p/图\uFFFD片.gif"
                                               << "/p/图\\xff片.gif";
        QTest::newRow("cut sequence at the end") << QByteArray("a\xE5\x9B") << "a\uFFFD\uFFFD"
                                                 << "a\\xe5\\x9b";
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80") << "\uFFFD\uFFFD\uFFFD"
                                           << "\\xed\\xb2\\x80";
        QTest::newRow("backslash beside a foreign byte") << QByteArray("a\\b\x80") << "a\\b\uFFFD"
                                                         << "a\\\\b\\x80";
        QTest::newRow("backslash in utf-8") << QByteArray("a\\b") << "a\\b"
                                            << "a\\b";
    }

    // Every path goes back to its bytes; valid UTF-8 is Qt's own text of it.
    void bytesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, reported);
        const QString path = PathFromBytes(bytes);
        QCOMPARE(PathBytes(path), bytes);
        QCOMPARE(HasForeignBytes(path), !bytes.isValidUtf8());
        if (bytes.isValidUtf8())
            QCOMPARE(path, QString::fromUtf8(bytes));
        QCOMPARE(ShownPath(path), shown);
        QCOMPARE(ReportedPath(path), reported);
    }

    // Two names that look the same on screen stay two; a folder listing gives the
    // bytes back, and a picture under such a name is read.
    void foreignNamesAreListedAndRead()
    {
        QTemporaryDir dir;
        const auto removed = qScopeGuard([&dir] { RemoveTree(dir.path()); });
        const QByteArray root = QFile::encodeName(dir.path());
        const QByteArray folder = root + '/' + Gbk;
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QByteArray png = PngBytes();
        QVERIFY(MakeFile(folder + '/' + Gbk + ".png", png));
        const QString lookAlike1 = PathFromBytes(folder + "/\xB2\xE2.png");
        const QString lookAlike2 = PathFromBytes(folder + "/\xCA\xD4.png");
        QVERIFY(MakeFile(PathBytes(lookAlike1), png));
        QVERIFY(MakeFile(PathBytes(lookAlike2), png));

        const QStringList pictures = FolderPictures(PathFromBytes(folder));
        QCOMPARE(pictures.size(), 3);
        QVERIFY(pictures.contains(lookAlike1) && pictures.contains(lookAlike2));
        QCOMPARE(ShownPath(lookAlike1), ShownPath(lookAlike2));
        QVERIFY(pictures.contains(PathFromBytes(folder + '/' + Gbk + ".png")));
        QCOMPARE(FolderEntryNames(PathFromBytes(root), FolderEntryKind::Folders), {PathFromBytes(Gbk)});
        QCOMPARE(FolderPicturesRecursive(PathFromBytes(root), QString()), pictures);

        for (const QString &path : pictures) {
            Picture picture = Picture::Load(path);
            QCOMPARE(picture.Status(), GraphicsStatus::Ok);
            QCOMPARE(picture.DecodeWhole(), GraphicsStatus::Ok);
            QCOMPARE(picture.Pixels().size(), QSize(8, 6));
        }
        const QString gbkPicture = PathFromBytes(folder + '/' + Gbk + ".png");
        QVERIFY(StatusOf(gbkPicture).file);
        QCOMPARE(CanonicalPath(gbkPicture), PathFromBytes(QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) +
                                                          '/' + Gbk + '/' + Gbk + ".png"));
        QVERIFY(MakeFolders(PathFromBytes(folder + "/\x80/\x81")));
        QVERIFY(StatusOf(PathFromBytes(folder + "/\x80/\x81")).folder);
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
