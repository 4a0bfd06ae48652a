// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopWallpaper.h"
#include "engine/FolderPictures.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"
#include "joblist/JobListRules.h"
#include "joblist/LivePreview.h"
#include "settings/ChooserDialog.h"
#include "mainform/JobEntry.h"
#include "mainform/ProgramTexts.h"
#include "tests/fakes/FakeCommandRunner.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"
#include "viewer/ViewerDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

namespace {
// An 8 x 6 red picture.
QByteArray RedPng()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return PngBytes(image);
}

const QString ReportStart = QStringLiteral("处理完毕！处理后的图片已经保存到:");

// Pictures unpacked from an archive made on Chinese Windows: in a folder of a UTF-8
// name, one under a GBK name, one whose UTF-8 name has a byte that is not UTF-8,
// two whose GBK names read alike on the screen and a GBK-named one cut short; in a
// folder of a GBK name, one more.
struct ForeignPictures
{
    ForeignPictures()
    {
        root = QFile::encodeName(dir.path());
        plainFolder = root + "/图片";
        foreignFolder = root + '/' + GbkName;
        const QByteArray png = RedPng();
        if (::mkdir(plainFolder.constData(), 0755) != 0 || ::mkdir(foreignFolder.constData(), 0755) != 0)
            qFatal("cannot make the picture folders");
        for (const QByteArray &name : {QByteArray(GbkName + ".png"), QByteArray("图\xFF片.png"),
                                       QByteArray("\xB2\xE2.png"), QByteArray("\xCA\xD4.png")})
            good << Make(plainFolder + '/' + name, png);
        cut = Make(plainFolder + '/' + GbkName + "-cut.png", png.left(20));
        good << Make(foreignFolder + "/a.png", png);
    }
    ~ForeignPictures() { RemoveTree(dir.path()); }

    static QString Make(const QByteArray &path, const QByteArray &content)
    {
        if (!WriteFileAt(PathFromBytes(path), content))
            qFatal("cannot make %s", path.constData());
        return PathFromBytes(path);
    }

    QStringList All() const { return good + QStringList{cut}; }

    QTemporaryDir dir;
    QByteArray root;
    QByteArray plainFolder;
    QByteArray foreignFolder;
    QStringList good;
    QString cut;
};

// The main window, shown.
struct ShownWindow : StartedWindow
{
    ShownWindow() : StartedWindow(nullptr), form(window->Form()), list(*form.lstFile)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }

    QStringList Paths() const
    {
        QStringList paths;
        for (int row = 0; row < list.count(); ++row)
            paths << JobEntryPath(*list.item(row));
        return paths;
    }

    QPoint RowCentre(int row)
    {
        list.scrollToItem(list.item(row));
        return list.visualItemRect(list.item(row)).center();
    }

    Ui::frmMain &form;
    QListWidget &list;
};

// The data of a drag from another program, as the toolkit hands it over: the bytes
// the source sent. (A QMimeData of our own would parse a URI list as it is set.)
class ForeignDragData : public QMimeData
{
public:
    explicit ForeignDragData(QByteArray uris) : uris_(std::move(uris)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        return format == QLatin1String("text/uri-list") ? QVariant(uris_) : QVariant();
    }

private:
    QByteArray uris_;
};

// A file manager's drag of files: their names' bytes percent-encoded in a URI list,
// with a comment and a web address beside them; the last one's bytes left as they are.
QMimeData *FileDrag(const QStringList &paths)
{
    QByteArray uris = "# dragged\r\nhttp://example.com/x.png\r\n";
    for (qsizetype at = 0; at < paths.size(); ++at) {
        const QByteArray bytes = PathBytes(paths[at]);
        uris += "file://" + (at + 1 < paths.size() ? bytes.toPercentEncoding("/") : bytes) + "\r\n";
    }
    return new ForeignDragData(uris);
}

// Drops data on target as a copy; true when the target took it.
bool Drop(QWidget *target, QMimeData *data)
{
    const std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The texts a label had each time it was painted.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel &label) : label_(label) { label_.installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts << label_.text();
        return false;
    }

private:
    QLabel &label_;
};

bool IsRedPicture(const QImage &picture)
{
    return !picture.isNull() && Near(picture.pixel(picture.width() / 2, picture.height() / 2), Qt::red);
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
        QTest::newRow("gbk") << "/p/" + GbkName + ".jpg"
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
        // Characters above U+FFFF whose second half lies where foreign bytes are held.
        QTest::newRow("emoji U+1F480") << QByteArray("\xF0\x9F\x92\x80.jpg") << "\U0001F480.jpg"
                                       << "\U0001F480.jpg";
        QTest::newRow("CJK U+20087 beside a foreign byte") << QByteArray("\xF0\xA0\x82\x87\x80") << "\U00020087\uFFFD"
                                                           << "\U00020087\\x80";
        // (A literal would lose its leading mark on the way into a QString.)
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a.png")
                                         << QChar(0xFEFF) + QString("a.png") << QChar(0xFEFF) + QString("a.png");
        QTest::newRow("byte-order mark after a foreign byte") << QByteArray("\xB0\xEF\xBB\xBF"
                                                                            "z.png")
                                                              << "\uFFFD\uFEFFz.png"
                                                              << "\\xb0\uFEFFz.png";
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
            QCOMPARE(path, shown);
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
        const QByteArray folder = root + '/' + GbkName;
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QByteArray png = RedPng();
        QVERIFY(WriteFileAt(PathFromBytes(folder + '/' + GbkName + ".png"), png));
        const QString lookAlike1 = PathFromBytes(folder + "/\xB2\xE2.png");
        const QString lookAlike2 = PathFromBytes(folder + "/\xCA\xD4.png");
        QVERIFY(WriteFileAt(lookAlike1, png));
        QVERIFY(WriteFileAt(lookAlike2, png));

        const QStringList pictures = FolderPictures(PathFromBytes(folder));
        QCOMPARE(pictures.size(), 3);
        QVERIFY(pictures.contains(lookAlike1) && pictures.contains(lookAlike2));
        QCOMPARE(ShownPath(lookAlike1), ShownPath(lookAlike2));
        QVERIFY(pictures.contains(PathFromBytes(folder + '/' + GbkName + ".png")));
        QCOMPARE(FolderEntryNames(PathFromBytes(root), FolderEntryKind::Folders), {PathFromBytes(GbkName)});
        QCOMPARE(FolderPicturesRecursive(PathFromBytes(root), QString()), pictures);

        for (const QString &path : pictures) {
            Picture picture = Picture::Load(path);
            QCOMPARE(picture.Status(), GraphicsStatus::Ok);
            QCOMPARE(picture.DecodeWhole(), GraphicsStatus::Ok);
            QCOMPARE(picture.Pixels().size(), QSize(8, 6));
        }
        const QString gbkPicture = PathFromBytes(folder + '/' + GbkName + ".png");
        QVERIFY(StatusOf(gbkPicture).file);
        QCOMPARE(CanonicalPath(gbkPicture), PathFromBytes(QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) +
                                                          '/' + GbkName + '/' + GbkName + ".png"));
        QVERIFY(MakeFolders(PathFromBytes(folder + "/\x80/\x81")));
        QVERIFY(StatusOf(PathFromBytes(folder + "/\x80/\x81")).folder);
    }

    void waysIntoTheJobList_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("keepsDuplicates");
        QTest::newRow("添加文件夹") << "folder" << false;
        QTest::newRow("添加文件") << "files" << false;
        QTest::newRow("drop on the list") << "drop on the list" << false;
        QTest::newRow("drop on the window") << "drop on the window" << true;
        QTest::newRow("start arguments") << "start arguments" << false;
    }

    // Each way a name comes in keeps its bytes: every picture is listed once (the two
    // that read alike as two), shown with U+FFFD, previewed, shown in the viewer and
    // written by the batch, and the one that cannot be read is named by its bytes in
    // the report.
    void waysIntoTheJobList()
    {
        QFETCH(QString, way);
        QFETCH(bool, keepsDuplicates);

        const ForeignPictures pictures;
        ShownWindow w;
        const auto add = [&] {
            if (way == "folder" || way == "files") {
                // Through the chooser, its folder opened as a double-click opens it.
                for (const QByteArray &folder : {pictures.plainFolder, pictures.foreignFolder}) {
                    QVERIFY(RunModal<ChooserDialog>(
                        [&] { QTest::mouseClick(way == "folder" ? w.form.cmdAdds : w.form.cmdAdd, Qt::LeftButton); },
                        [&](ChooserDialog &chooser) {
                            chooser.OpenFolder(PathFromBytes(folder));
                            if (way == "files")
                                chooser.Form().File1->selectAll();
                            QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
                        }));
                }
            } else if (way == "drop on the list") {
                QVERIFY(Drop(w.list.viewport(), FileDrag(pictures.All())));
            } else if (way == "drop on the window") {
                QVERIFY(Drop(w.window.get(), FileDrag(pictures.All())));
            } else {
                // As the program takes its arguments: by their bytes, relative to the working folder.
                const QString previous = QDir::currentPath();
                QVERIFY(QDir::setCurrent(QString::fromUtf8(pictures.plainFolder)));
                QStringList arguments;
                for (const QString &path : pictures.All()) {
                    const QByteArray bytes = PathBytes(path);
                    arguments << PathFromBytes(bytes.startsWith(pictures.plainFolder + '/')
                                                   ? bytes.mid(pictures.plainFolder.size() + 1)
                                                   : bytes);
                }
                w.window->AddStartFiles(arguments);
                QDir::setCurrent(previous);
            }
        };
        add();
        if (!keepsDuplicates)
            add();

        QStringList listed = w.Paths();
        QStringList expected = pictures.All();
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        for (int row = 0; row < w.list.count(); ++row)
            QCOMPARE(w.list.item(row)->text(), ShownPath(JobEntryPath(*w.list.item(row))));
        QCOMPARE(w.form.lFile->text(), QString("待处理文件:%1个").arg(expected.size()));

        for (int row = 0; row < w.list.count(); ++row) {
            const QString path = JobEntryPath(*w.list.item(row));
            QTest::mouseClick(w.list.viewport(), Qt::LeftButton, {}, w.RowCentre(row));
            if (path == pictures.cut) {
                QCOMPARE(w.form.lInfo->text(), PreviewFailureText);
                continue;
            }
            QCOMPARE(w.form.lInfo->text(), ProgramInfoLine);
            QCOMPARE(w.settings.CurrentImagePath, path);
            QVERIFY(IsRedPicture(w.form.imgM->pixmap().toImage()));

            // The viewer shows it, and steps from it to the next entry by that entry's bytes.
            const int beeps = w.beeper.beeps;
            const bool opened = RunModal<ViewerDialog>(
                [&] { QTest::mouseDClick(w.list.viewport(), Qt::LeftButton, {}, w.RowCentre(row)); },
                [&](ViewerDialog &viewer) {
                    QVERIFY(IsRedPicture(viewer.Form().Image1->Picture()));
                    if (row + 1 < w.list.count()) {
                        QTest::keyClick(&viewer, Qt::Key_Right);
                        const bool nextIsCut = JobEntryPath(*w.list.item(row + 1)) == pictures.cut;
                        QCOMPARE(w.beeper.beeps, beeps + (nextIsCut ? 1 : 0));
                        QCOMPARE(w.window->Current().Row(), nextIsCut ? row : row + 1);
                    }
                    QTest::keyClick(&viewer, Qt::Key_Escape);
                });
            QVERIFY(opened);
        }

        const QString output = PathFromBytes(pictures.root + "/输出" + GbkName);
        QVERIFY(MakeFolders(output));
        w.settings.OutputFolder = output;
        const int cutRow = w.Paths().indexOf(pictures.cut);
        QTest::mouseClick(w.form.cmdDone, Qt::LeftButton);

        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown[0].text, ReportStart + ReportedPath(output) + "\r\n\r\n" + ErrorLogHeader +
                                               ReportedPath(pictures.cut) + "在读取时发生错误:(错误代码:4)。\r\n");
        QStringList written;
        for (int row = 0; row < w.list.count(); ++row) {
            if (row != cutRow)
                written << QString("QZPic%1.jpg").arg(row, 4, 10, QChar('0'));
        }
        QCOMPARE(FolderEntryNames(output, FolderEntryKind::Files), written);
        for (const QString &name : written) {
            Picture picture = Picture::Load(output + '/' + name);
            QCOMPARE(picture.Status(), GraphicsStatus::Ok);
            QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(8, 6));
        }
    }

    // What the window says of an entry shows U+FFFD for a foreign byte: the context
    // menu, the tip while the button is held and the status line of a run.
    void textsAboutAnEntryShowIt()
    {
        const ForeignPictures pictures;
        ShownWindow w;
        const QString path = pictures.good.first();
        AddJobEntry(w.list, path);
        UpdateFileCount(w.form);
        w.window->Current().Select(0);

        QTest::mousePress(w.list.viewport(), Qt::RightButton, {}, w.RowCentre(0));
        QCOMPARE(w.form.mDel->text(), "删除文件 " + ShownPath(path));
        w.window->mLst().hide();
        QTest::mousePress(w.list.viewport(), Qt::LeftButton, {}, w.RowCentre(0));
        QCOMPARE(w.form.txtTip->text(), "【双击可全屏查看】" + ShownPath(path));
        QTest::mouseRelease(w.list.viewport(), Qt::LeftButton, {}, w.RowCentre(0));

        // The status line is painted at once for each entry of a run that comes after a pause.
        PaintedTexts painted(*w.form.lInfo);
        QTest::qWait(100);
        w.settings.OutputFolder = QString::fromUtf8(pictures.root);
        QTest::mouseClick(w.form.cmdDone, Qt::LeftButton);
        QVERIFY2(painted.texts.contains("正在处理" + ShownPath(path)), qPrintable(painted.texts.join('|')));
    }

    // A desktop's settings get the name's bytes in a file URI; a foreign name, which a
    // setting of text cannot hold, is installed from the viewer's copy.
    void wallpaperOfAForeignName()
    {
        FakeCommandRunner runner;
        runner.outputs["gsettings"] = "true\n";
        DesktopWallpaper wallpaper(runner, "GNOME", "/unused/KRPIC.bmp");
        QVERIFY(wallpaper.SetWallpaper(PathFromBytes("/p/" + GbkName + " 图.bmp"), 1));
        QVERIFY(runner.commands.contains(QStringList{"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
                                                     "file:///p/%B2%E2%CA%D4%20%E5%9B%BE.bmp"}));

        const ForeignPictures pictures;
        ShownWindow w;
        QImage bitmap(8, 6, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        bitmap.save(&buffer, "BMP");
        const QString path = ForeignPictures::Make(pictures.plainFolder + '/' + GbkName + ".bmp", bmp);
        AddJobEntry(w.list, path);
        w.window->Current().Select(0);
        ViewerDialog viewer(w.platform, w.list, w.window->Current(), w.window.get());
        QVERIFY(viewer.Form_Load(ViewerSource::File, path));
        viewer.mImgSetD_Click(1);
        QCOMPARE(w.wallpaper.installed.size(), 1);
        QCOMPARE(w.wallpaper.installed[0].path, w.wallpaper.FilePath());
        QVERIFY(IsRedPicture(QImage(w.wallpaper.FilePath())));
    }
};

QTEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
