// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ComposeRules.h"
#include "engine/ImageComposer.h"
#include "engine/PositionList.h"
#include "graphics/Canvas.h"
#include "graphics/InterfaceFont.h"
#include "mainform/FormRequest.h"
#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"
#include "mainform/StartValues.h"
#include "mainform/WindowComposition.h"
#include "tests/fakes/FakeStatusLine.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// Folder of the sample pictures, fixed when the tests are built; tests join it to a file name with
// a slash.
const QString Fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR);

// The composer with fresh settings and a folder for pictures made by the test.
struct Composition
{
    // Members are built in declaration order (temporary folder, settings, status line, composer),
    // so the settings already hold their start values when the first Compose runs.
    Composition() { SetStartValues(settings); }

    // Builds a request from the current settings plus this path, size and positions, and passes it
    // with the composer and status line to ComposeForWindow. Width and height follow the rule
    // checked in sizeRule, where a nonzero width wins and zero means derive from the picture.
    bool Compose(const QString &path, qint32 width, qint32 height, int textPosition = TextPositionStart,
                 int picturePosition = PicturePositionStart)
    {
        return ComposeForWindow(composer, settings, status,
                                RequestFor(settings, path, width, height, textPosition, picturePosition));
    }

    // A reference to the composer's live canvas, so a later Compose changes what a held reference
    // shows; sizeTheCanvasCannotTake keeps a QImage copy for that reason.
    const QImage &Bitmap() const { return composer.picM().Bitmap(); }

    // Writes the image into the temporary folder in the given format; the returned path is what
    // the tests pass to Compose or store in the settings.
    QString Save(const QString &name, const QImage &image, const QByteArray &format = "png")
    {
        return WritePicture(dir.filePath(name), image, format);
    }

    // Writes raw bytes unchanged, for files that must not be valid pictures.
    QString Write(const QString &name, const QByteArray &bytes) { return WriteBytes(dir.filePath(name), bytes); }

    // The log's lines after its header.
    QString Errors() const { return settings.ErrorLog.mid(ErrorLogHeader.size()); }

    // Removed with its contents when the Composition is destroyed, so each test starts with an
    // empty folder.
    QTemporaryDir dir;
    JobSettings settings;
    FakeStatusLine status;
    // Keeps its canvas between Compose calls; brokenFilesNeverCrash reuses one composer for every
    // broken file.
    ImageComposer composer;
};
}

// QTest runs each private slot as a test, feeding each foo() the rows that foo_data() adds.
class TestComposer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizeRule_data();
    void sizeRule();
    void anchors_data();
    void anchors();
    void composesEveryPictureKind_data();
    void composesEveryPictureKind();
    void textWatermarkTopLeftAtAnchor_data();
    void textWatermarkTopLeftAtAnchor();
    void textWatermarkShowsChinese();
    void pictureWatermarkAtOwnSizeCutAtEdge();
    void drawingOrder();
    void errorLines_data();
    void errorLines();
    void sizeTheCanvasCannotTake_data();
    void sizeTheCanvasCannotTake();
    void oversizedClaimRefusedBeforeDecoding();
    void brokenFilesNeverCrash();
    void shrinkingDoesNotAlias_data();
    void shrinkingDoesNotAlias();
    void adoptedPictureIsTheDrawnOne_data();
    void adoptedPictureIsTheDrawnOne();
};

void TestComposer::initTestCase()
{
    // Runs once before the first test, so every test uses the same application font.
    QApplication::setFont(InterfaceFont());
}

void TestComposer::sizeRule_data()
{
    // width and height are the requested size, w0 and h0 the picture's own size; the results are
    // 64-bit so products beyond int range are kept.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("w0");
    QTest::addColumn<int>("h0");
    QTest::addColumn<qint64>("resultWidth");
    QTest::addColumn<qint64>("resultHeight");

    // The height is derived as 600 * 768 / 1024 = 450.
    QTest::newRow("width given") << 600 << 0 << 1024 << 768 << qint64(600) << qint64(450);
    QTest::newRow("height given") << 0 << 300 << 800 << 600 << qint64(400) << qint64(300);
    // With both given, the width decides: 600 * 1000 / 1000 = 600, and the requested 100 is
    // ignored.
    QTest::newRow("width wins") << 600 << 100 << 1000 << 1000 << qint64(600) << qint64(600);
    // 5 * 1 / 2 = 2.5 rounds to the even 2, and the next row's 1.5 also rounds to 2, so halves go
    // to even, not always up.
    QTest::newRow("half down to even") << 5 << 0 << 2 << 1 << qint64(5) << qint64(2);
    QTest::newRow("half up to even") << 3 << 0 << 2 << 1 << qint64(3) << qint64(2);
    // With only a height, the width is 7 * 1 / 2 = 3.5, rounded to the even 4.
    QTest::newRow("height half to even") << 0 << 7 << 1 << 2 << qint64(4) << qint64(7);
    QTest::newRow("both zero") << 0 << 0 << 800 << 600 << qint64(0) << qint64(0);
    // A negative width is not rejected here; the derived height keeps its sign.
    QTest::newRow("negative") << -600 << 0 << 800 << 600 << qint64(-600) << qint64(-450);
    // 2000000000 * 100 = 200000000000, which only fits because the sizes are 64-bit.
    QTest::newRow("beyond 32 bits") << 2000000000 << 0 << 1 << 100 << qint64(2000000000) << qint64(200000000000);
}

void TestComposer::sizeRule()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, w0);
    QFETCH(int, h0);
    QFETCH(qint64, resultWidth);
    QFETCH(qint64, resultHeight);

    const ComposedSize size = ApplySizeRule(width, height, w0, h0);
    QCOMPARE(size.width, resultWidth);
    QCOMPARE(size.height, resultHeight);
}

void TestComposer::anchors_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPointF>("anchor");

    // On a 600 x 450 picture the corners sit 200 from the right or 10 from the left, and 30 from
    // the bottom or 10 from the top.
    QTest::newRow("bottom right") << 0 << 600 << 450 << QPointF(400, 420);
    QTest::newRow("bottom left") << 1 << 600 << 450 << QPointF(10, 420);
    QTest::newRow("top left") << 2 << 600 << 450 << QPointF(10, 10);
    QTest::newRow("top right") << 3 << 600 << 450 << QPointF(400, 10);
    // The centre is 250 across and half the height down; for 601 x 451 it stays 250.5 and 225.5,
    // so halves are not rounded.
    QTest::newRow("centre") << 4 << 600 << 450 << QPointF(250, 225);
    QTest::newRow("centre odd") << 4 << 601 << 451 << QPointF(250.5, 225.5);
    // Index -1 and the unknown index 5 both fall back to the bottom-right anchor.
    QTest::newRow("typed text") << -1 << 600 << 450 << QPointF(400, 420);
    QTest::newRow("unknown") << 5 << 600 << 450 << QPointF(400, 420);
    // Nothing is clamped: 100 - 200 and 20 - 30 give an anchor off the picture's top-left.
    QTest::newRow("small picture") << 0 << 100 << 20 << QPointF(-100, -10);
}

void TestComposer::anchors()
{
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPointF, anchor);

    QCOMPARE(WatermarkAnchor(index, width, height), anchor);
}

void TestComposer::composesEveryPictureKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    // The grey fixtures are checked against mid-dark and mid-light greys; transparent parts must
    // come out white, as on a white background.
    const QColor red(220, 30, 30), blue(30, 30, 220), white(Qt::white);
    const QColor dark(64, 64, 64), light(191, 191, 191);
    QTest::newRow("interlaced PNG") << "interlaced.png" << red << blue;
    QTest::newRow("16-bit grey PNG") << "gray16.png" << dark << light;
    QTest::newRow("paletted PNG") << "paletted.png" << red << blue;
    QTest::newRow("PNG transparency shows white") << "alpha.png" << white << blue;
    QTest::newRow("GIF transparency shows white") << "transparent.gif" << white << blue;
    QTest::newRow("interlaced GIF") << "interlaced.gif" << red << blue;
    QTest::newRow("progressive JPEG") << "progressive.jpg" << red << blue;
    QTest::newRow("grey JPEG") << "gray.jpg" << dark << light;
    QTest::newRow("CMYK JPEG") << "cmyk.jpg" << red << blue;
    QTest::newRow("1-bit BMP") << "bilevel1.bmp" << QColor(Qt::black) << white;
    QTest::newRow("4-bit BMP") << "palette4.bmp" << red << blue;
    QTest::newRow("8-bit RLE BMP") << "palette8.bmp" << red << blue;
    QTest::newRow("16-bit BMP") << "rgb565.bmp" << red << blue;
    QTest::newRow("24-bit BMP") << "rgb24.bmp" << red << blue;
    QTest::newRow("32-bit BMP") << "argb32.bmp" << red << blue;
}

void TestComposer::composesEveryPictureKind()
{
    QFETCH(QString, file);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    // Under a name that says nothing: the kind is found from the content.
    Composition c;
    // The copy is named with a .dat extension so the format must be found from the content.
    const QString path = c.dir.filePath("picture.dat");
    QVERIFY(QFile::copy(Fixtures + "/" + file, path));

    // Width 30 with height 0; every fixture is 3:2, so the derived height is 20.
    QVERIFY(c.Compose(path, 30, 0));
    QCOMPARE(c.composer.Result().size(), QSize(30, 20));
    QCOMPARE(c.Bitmap().size(), QSize(30, 20));
    // Samples at x 7 and x 22 on row 10 lie well inside the left and right halves, away from the
    // colour boundary; the message shows the colour found.
    QVERIFY2(Near(c.Bitmap().pixel(7, 10), left), qPrintable(QColor(c.Bitmap().pixel(7, 10)).name()));
    QVERIFY2(Near(c.Bitmap().pixel(22, 10), right), qPrintable(QColor(c.Bitmap().pixel(22, 10)).name()));
    QCOMPARE(c.Errors(), QString());
    // Exactly one status message, made of the processing prefix and the path.
    QCOMPARE(c.status.shown, QStringList{"正在处理" + path});
}

void TestComposer::textWatermarkTopLeftAtAnchor_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("anchor");

    QTest::newRow("bottom right") << 0 << QPoint(400, 420);
    QTest::newRow("centre") << 4 << QPoint(250, 225);
}

void TestComposer::textWatermarkTopLeftAtAnchor()
{
    QFETCH(int, index);
    QFETCH(QPoint, anchor);

    Composition c;
    c.settings.WatermarkText = "版权所有";
    c.settings.WatermarkColor = 255; // red
    // Composed at its own width, so no scaling moves the text off the anchors from anchors_data.
    QVERIFY(c.Compose(c.Save("white.png", Filled(600, 450, Qt::white)), 600, 0, index));

    // Bounding rectangle of the red pixels, which only the text watermark can supply on a white
    // picture.
    const QRect text = RedPixels(c.Bitmap());
    QVERIFY(!text.isEmpty());
    // The glyphs start just right of and below the anchor (side bearing, internal leading)...
    QVERIFY2(text.left() >= anchor.x() && text.left() <= anchor.x() + 3, qPrintable(QString::number(text.left())));
    QVERIFY2(text.top() >= anchor.y() && text.top() <= anchor.y() + 5, qPrintable(QString::number(text.top())));
    // ...at 9 points on a 96-DPI canvas, 12 pixels to the line.
    QVERIFY2(text.height() >= 9 && text.height() <= 13, qPrintable(QString::number(text.height())));
    // Four glyphs of about 12 pixels each give roughly 48 pixels, with slack for the font's
    // spacing.
    QVERIFY(text.width() >= 40 && text.width() <= 52);
}

void TestComposer::textWatermarkShowsChinese()
{
    // Each character of the watermark text must have a glyph in the interface font, so the text
    // tests draw those glyphs rather than relying on a substitute.
    const QFontMetrics metrics(InterfaceFont());
    for (const QChar glyph : QString("版权所有"))
        QVERIFY(metrics.inFont(glyph));
}

void TestComposer::pictureWatermarkAtOwnSizeCutAtEdge()
{
    Composition c;
    c.settings.WatermarkImagePath = c.Save("mark.png", Filled(300, 80, QColor(0, 200, 0)));
    // 1200 x 900 scaled to 600 x 450; picture position 3 gives the top-right anchor (400, 10).
    QVERIFY(c.Compose(c.Save("white.png", Filled(1200, 900, Qt::white)), 600, 0, 0, 3));

    const QImage &bitmap = c.Bitmap();
    QCOMPARE(bitmap.size(), QSize(600, 450));
    const QColor green(0, 200, 0);
    // The 300 x 80 mark keeps its own size, not halved with the picture, so it would span x 400 to
    // 699 and y 10 to 89; it is cut at x 599.
    QVERIFY(Near(bitmap.pixel(400, 10), green, 2));
    QVERIFY(Near(bitmap.pixel(599, 89), green, 2));
    // The pixels just left of, above and below the mark stay white, fixing its edges exactly.
    QVERIFY(Near(bitmap.pixel(399, 10), Qt::white, 2));
    QVERIFY(Near(bitmap.pixel(400, 9), Qt::white, 2));
    QVERIFY(Near(bitmap.pixel(450, 90), Qt::white, 2));
}

void TestComposer::drawingOrder()
{
    Composition c;
    // A red ring 40 pixels wide with a transparent middle, over a blue picture.
    QImage border = Filled(200, 150, Qt::red, QImage::Format_ARGB32);
    {
        QPainter p(&border);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces the red with transparency; the default mode would draw transparent
        // over red and leave it red.
        p.fillRect(40, 40, 120, 70, Qt::transparent);
    }
    c.settings.BorderName = c.Save("ring.png", border);
    c.settings.WatermarkImagePath = c.Save("mark.png", Filled(60, 30, QColor(0, 200, 0)));
    c.settings.WatermarkText = "版权所有";
    // The dark-pixel count below expects text drawn with colour 0 to come out nearly black.
    c.settings.WatermarkColor = 0;
    // 400 x 300 scales to 200 x 150, the ring's size; index 2 puts both the mark (x 10 to 69, y 10
    // to 39) and the text at the top-left anchor (10, 10).
    QVERIFY(c.Compose(c.Save("blue.png", Filled(400, 300, Qt::blue)), 200, 0, 2, 2));

    const QImage &bitmap = c.Bitmap();
    QVERIFY(Near(bitmap.pixel(100, 75), Qt::blue, 8));         // source in the border's middle
    QVERIFY(Near(bitmap.pixel(5, 100), Qt::red, 8));           // border over the source
    // (68, 38) lies in both the mark and the ring's top band, so green there means the mark is
    // drawn after the ring.
    QVERIFY(Near(bitmap.pixel(68, 38), QColor(0, 200, 0), 8)); // watermark over the border
    int dark = 0;                                              // text over the watermark
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 70; ++x)
            dark += qGray(bitmap.pixel(x, y)) < 40 ? 1 : 0;
    // Dark pixels inside the mark's area can only come from text drawn after the mark.
    QVERIFY(dark > 20);
    QCOMPARE(c.Errors(), QString());
}

// clang-format off
void TestComposer::errorLines_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("watermark");
    QTest::addColumn<bool>("composed");
    // "<dir>" stands for the temporary folder; every row composes, since a failed border or
    // watermark only adds a log line.
    QTest::addColumn<QString>("line");  // "<path>" stands for the source picture

    // The border name here is the value that means no border, so nothing is logged.
    QTest::newRow("no border") << "无边框" << "" << true << "";
    QTest::newRow("missing border") << "<dir>/bk/gone.png" << "" << true
                                    << "<path>在添加边框时发生错误:(错误代码:1)。\r\n";
    // Code 1 for a file that is not there, code 3 for one that is not a picture; each line ends in
    // CRLF.
    QTest::newRow("missing watermark picture") << "" << "<dir>/gone.png" << true
                                               << "<path>在添加图片水印时发生错误:(错误代码:1)。\r\n";
    QTest::newRow("watermark not a picture") << "" << "<dir>/notes.txt" << true
                                             << "<path>在添加图片水印时发生错误:(错误代码:3)。\r\n";
}
// clang-format on

void TestComposer::errorLines()
{
    QFETCH(QString, border);
    QFETCH(QString, watermark);
    QFETCH(bool, composed);
    QFETCH(QString, line);

    Composition c;
    c.Write("notes.txt", "not a picture");
    const QString path = c.Save("photo.png", Filled(80, 60, Qt::blue));
    // replace changes the fetched strings in place, which is why they are plain copies.
    c.settings.BorderName = border.replace("<dir>", c.dir.path());
    c.settings.WatermarkImagePath = watermark.replace("<dir>", c.dir.path());

    QCOMPARE(c.Compose(path, 40, 0), composed);
    // The log must hold exactly the expected line with the source path put in, or nothing.
    QCOMPARE(c.Errors(), line.replace("<path>", path));
    // The flag is set exactly when a line was logged.
    QCOMPARE(c.settings.ErrorFlag, !line.isEmpty());
    // 80 x 60 at width 40 gives 40 x 30; the blue centre shows the source was still drawn despite
    // the error.
    QCOMPARE(c.Bitmap().size(), QSize(40, 30));
    QVERIFY(Near(c.Bitmap().pixel(20, 15), Qt::blue, 2));
}

// clang-format off
void TestComposer::sizeTheCanvasCannotTake_data()
{
    // A null QByteArray means the 4000 x 1 picture, while QByteArray("") is an empty but non-null
    // value and gives an empty file.
    QTest::addColumn<QByteArray>("bytes");  // empty: a picture of 4000 x 1
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("line");

    QTest::newRow("missing") << QByteArray("missing") << 600 << 0 << "在读取时发生错误:(错误代码:1)";
    QTest::newRow("empty file") << QByteArray("") << 600 << 0 << "在读取时发生错误:(错误代码:3)";
    QTest::newRow("text named .jpg") << QByteArray("hello") << 600 << 0 << "在读取时发生错误:(错误代码:3)";
    // Reading failures log code 1 or 3, scaling failures code 6; the rows below fail on the
    // derived size.
    QTest::newRow("both zero") << QByteArray() << 0 << 0 << "在缩放时发生错误:(错误代码:6)";
    QTest::newRow("negative") << QByteArray() << -5 << 0 << "在缩放时发生错误:(错误代码:6)";
    // 100 * 1 / 4000 = 0.025 rounds to a height of 0.
    QTest::newRow("rounds to 0 high") << QByteArray() << 100 << 0 << "在缩放时发生错误:(错误代码:6)";
    // A height of 40000 from 4000 x 1 derives a width of 160,000,000.
    QTest::newRow("too high") << QByteArray() << 0 << 40000 << "在缩放时发生错误:(错误代码:6)";
}
// clang-format on

void TestComposer::sizeTheCanvasCannotTake()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, line);

    Composition c;
    QString path;
    // "missing" is tested first, and no file is written for it.
    if (bytes == "missing")
        path = c.dir.filePath("gone.jpg");
    else if (bytes.isNull())
        path = c.Save("wide.png", Filled(4000, 1, Qt::blue));
    else
        path = c.Write("photo.jpg", bytes);
    // A copy of the canvas, so the comparison below shows a failed Compose leaves it unchanged.
    const QImage before = c.Bitmap();

    QVERIFY(!c.Compose(path, width, height));
    // One line: the path, the row's message and the closing mark with CRLF.
    QCOMPARE(c.Errors(), path + line + "。\r\n");
    QVERIFY(c.settings.ErrorFlag);
    QCOMPARE(c.Bitmap(), before);
}

void TestComposer::oversizedClaimRefusedBeforeDecoding()
{
    Composition c;
    // Only a PNG header claiming 60000 x 60000, that is 3,600,000,000 pixels.
    const QString png = c.Write("bomb.png", PngHeaderClaiming(60000, 60000));

    // Refused on the claim (code 5) before anything of that size is made.
    QVERIFY(!c.Compose(png, 600, 0));
    QCOMPARE(c.Errors(), png + "在读取时发生错误:(错误代码:5)。\r\n");
}

void TestComposer::brokenFilesNeverCrash()
{
    Composition c;
    QByteArray jpeg, png, gif, bmp;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Encoded in memory so truncated copies can be cut from real files.
        Filled(300, 200, Qt::darkCyan).save(&buffer, "JPEG");
    }
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Filled(300, 200, Qt::darkCyan).save(&buffer, "PNG");
    }
    {
        QFile file(Fixtures + "/interlaced.gif");
        QVERIFY(file.open(QIODevice::ReadOnly));
        gif = file.readAll();
    }
    {
        QFile file(Fixtures + "/rgb24.bmp");
        QVERIFY(file.open(QIODevice::ReadOnly));
        bmp = file.readAll();
    }
    // In a BMP with the usual info header, offsets 18 and 22 hold width and height; both are made
    // 1000000 while the pixel data stays small.
    QByteArray hugeBmp = bmp;
    qToLittleEndian<qint32>(1000000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(1000000, hugeBmp.data() + 22);
    QByteArray hugeGif = gif;
    // In a GIF the logical screen width and height are at offsets 6 and 8; both are set to the
    // largest 16-bit value.
    qToLittleEndian<quint16>(65535, hugeGif.data() + 6);
    qToLittleEndian<quint16>(65535, hugeGif.data() + 8);
    QByteArray negativeBmp = bmp;
    // A negative width in the BMP header.
    qToLittleEndian<qint32>(-40, negativeBmp.data() + 18);
    // Bytes from a fixed formula, so each run feeds the same noise.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) ^ (i >> 3));

    const QList<QPair<QString, QByteArray>> files{
        {"zero.jpg", QByteArray()},
        {"text.jpg", "this is not a picture\n"},
        {"half.jpg", jpeg.left(jpeg.size() / 2)},
        {"header-only.jpg", jpeg.left(200)},
        {"half.png", png.left(png.size() / 2)},
        {"half.gif", gif.left(gif.size() / 2)},
        {"half.bmp", bmp.left(bmp.size() / 2)},
        {"png-named.bmp", png},
        {"huge.bmp", hugeBmp},
        {"huge.gif", hugeGif},
        {"negative-width.bmp", negativeBmp},
        {"bomb.png", PngHeaderClaiming(60000, 60000)},
        {"noise.png", noise},
        {"noise-after-magic.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + noise},
        {"noise-after-magic.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + noise},
    };
    for (const auto &[name, bytes] : files) {
        // Reset for each file, so Errors() holds only this file's lines.
        c.settings.ErrorLog = ErrorLogHeader;
        const QString path = c.Write(name, bytes);
        const bool composed = c.Compose(path, 200, 0);
        const QStringList lines = c.Errors().split("\r\n", Qt::SkipEmptyParts);
        // Each file must either compose cleanly at width 200 or fail with one line naming its
        // path; a crash ends the run.
        if (composed) {
            QVERIFY2(lines.isEmpty(), qPrintable(name));
            QCOMPARE(c.Bitmap().width(), 200);
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(path), qPrintable(name));
        }
    }
    // PNG content named .bmp composes, and the composer still works after every failure above.
    QVERIFY(c.Compose(c.dir.filePath("png-named.bmp"), 200, 0));
}

void TestComposer::shrinkingDoesNotAlias_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("jpeg");
    QTest::newRow("PNG") << QByteArray("png");
}

void TestComposer::shrinkingDoesNotAlias()
{
    QFETCH(QByteArray, format);

    // One-pixel black and white stripes. Area averaging gives greys near the middle
    // that even out over any small block; point or bilinear sampling picks single
    // stripes and shows black, white or bands.
    QImage stripes(3000, 1700, QImage::Format_Grayscale8);
    // Columns alternate 0 and 255, so any even-width block averages exactly 127.5.
    for (int y = 0; y < stripes.height(); ++y) {
        uchar *line = stripes.scanLine(y);
        for (int x = 0; x < stripes.width(); ++x)
            line[x] = (x % 2) ? 255 : 0;
    }
    Composition c;
    QImageWriter writer(c.dir.filePath("stripes." + format), format);
    // Highest quality, though JPEG still blurs the one-pixel stripes somewhat.
    writer.setQuality(100);
    QVERIFY(writer.write(stripes));

    QVERIFY(c.Compose(writer.fileName(), 600, 0));
    const QImage &bitmap = c.Bitmap();
    // 600 * 1700 / 3000 = 340, so the 10-pixel blocks tile the result as 60 x 34.
    QCOMPARE(bitmap.size(), QSize(600, 340));
    constexpr int Block = 10;
    for (int top = 0; top + Block <= bitmap.height(); top += Block) {
        for (int left = 0; left + Block <= bitmap.width(); left += Block) {
            int sum = 0;
            for (int y = top; y < top + Block; ++y) {
                for (int x = left; x < left + Block; ++x) {
                    const int grey = qGray(bitmap.pixel(x, y));
                    // Every pixel must be a mid grey; black, white or banded stripes would fall
                    // outside 80 to 175.
                    QVERIFY2(grey >= 80 && grey <= 175, qPrintable(QString("%1 at %2,%3").arg(grey).arg(x).arg(y)));
                    sum += grey;
                }
            }
            // Each block's mean must stay within 8 of the stripes' mean of 127.5.
            QVERIFY(qAbs(sum / double(Block * Block) - 127.5) <= 8);
        }
    }
}

void TestComposer::adoptedPictureIsTheDrawnOne_data()
{
    QTest::addColumn<QImage>("picture");
    // Every alpha and colour value meets every other somewhere in 256 x 256.
    QImage translucent(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            translucent.setPixel(x, y, qRgba(x, (x * 7 + y) % 256, 255 - x, y));
    }
    QImage indexed = translucent.convertToFormat(QImage::Format_Indexed8);
    // Palette entry 0 is made fully transparent, so the indexed picture has some clear pixels.
    indexed.setColor(0, qRgba(10, 20, 30, 0));
    QTest::newRow("opaque") << translucent.convertToFormat(QImage::Format_RGB32);
    QTest::newRow("premultiplied") << translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("straight alpha") << translucent;
    QTest::newRow("palette with a clear colour") << indexed;
    QTest::newRow("grey") << translucent.convertToFormat(QImage::Format_Grayscale8);
}

void TestComposer::adoptedPictureIsTheDrawnOne()
{
    // A picture read at the canvas's size becomes the canvas instead of being drawn on a white one.
    QFETCH(QImage, picture);
    // The reference result: the same picture drawn onto a canvas resized to its size.
    Canvas drawn(1, 1);
    QCOMPARE(drawn.Resize(picture.width(), picture.height()), GraphicsStatus::Ok);
    QCOMPARE(drawn.DrawImage(picture, QRectF(picture.rect())), GraphicsStatus::Ok);
    Canvas adopted(1, 1);
    // Taken before Adopt, so the final comparison catches any change Adopt makes to the caller's
    // picture.
    const QImage shared = picture;
    QCOMPARE(adopted.Adopt(picture), GraphicsStatus::Ok);
    // Format and resolution must match as well as pixels, so later drawing behaves the same on
    // either canvas.
    QCOMPARE(adopted.Bitmap().format(), drawn.Bitmap().format());
    QCOMPARE(adopted.Bitmap().dotsPerMeterX(), drawn.Bitmap().dotsPerMeterX());
    QCOMPARE(adopted.Bitmap(), drawn.Bitmap());
    // A bitmap someone else holds is left as it was.
    QCOMPARE(picture, shared);
}

// QTEST_MAIN supplies main, creating the application object before the slots run; the moc include
// provides the Q_OBJECT code for this class defined in a .cpp file.
QTEST_MAIN(TestComposer)
#include "tst_composer.moc"
