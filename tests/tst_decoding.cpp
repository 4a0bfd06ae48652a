#include "engine/SourcePicture.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/Picture.h"

#include <QDir>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

// The fixtures are written by tests/fixtures/make_decoding_fixtures.py. Each
// shows four quadrants; the tables give their expected upright sRGB colours.
namespace {
const QString Fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR);
const QString Decoding = Fixtures + "/decoding/";

const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Clear(0, 0, 0, 0);

QColor Grey(int level)
{
    return QColor(level, level, level);
}

QColor Translucent(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Linear 64, 128, 192 and 255 shown in sRGB.
const QColor LinearGreys[4] = {Grey(137), Grey(188), Grey(225), Grey(255)};

bool Near(const QColor &actual, const QColor &expected, int tolerance)
{
    if (qAbs(actual.alpha() - expected.alpha()) > tolerance)
        return false;
    // A transparent pixel has no colour of its own.
    if (expected.alpha() == 0)
        return true;
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QString Describe(const QColor &c)
{
    return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void CompareQuadrants(const QImage &image, const QList<QColor> &expected, int tolerance)
{
    const int w = image.width();
    const int h = image.height();
    const QPoint centres[4] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    const char *names[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (int i = 0; i < 4; ++i) {
        const QColor actual = image.pixelColor(centres[i]);
        QVERIFY2(Near(actual, expected[i], tolerance),
                 qPrintable(QString("%1: %2, expected %3").arg(names[i], Describe(actual), Describe(expected[i]))));
    }
}

// Reads path at size (its natural size when empty); the status of whichever step failed.
GraphicsStatus Read(const QString &path, QSize size, QImage &pixels)
{
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok)
        return picture.Status();
    if (size.isEmpty())
        size = QSize(picture.Width(), picture.Height());
    const GraphicsStatus status = picture.Decode(size);
    pixels = picture.Pixels();
    return status;
}
}

class TestDecoding : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryVariant_data();
    void decodesEveryVariant();
    void shrinksWhileReading_data();
    void shrinksWhileReading();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void sizeRuleWorksOnTheUprightSize();
    void sameFileGivesSameOutputWhateverMemoryHeld();
    void crashersReadWithoutCrashing();
    void wholePictureReadsShareOneBudget_data();
    void wholePictureReadsShareOneBudget();
};

// clang-format off
void TestDecoding::decodesEveryVariant_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QColor>>("quadrants");
    QTest::addColumn<int>("tolerance");

    const QSize s(8, 4);
    const QList<QColor> rgbw{Red, Green, Blue, White};
    const QList<QColor> greys{Grey(0), Grey(85), Grey(170), Grey(255)};
    const QList<QColor> translucent{Red, Translucent(Green, 128), Clear, White};
    const QList<QColor> linear{LinearGreys[0], LinearGreys[1], LinearGreys[2], LinearGreys[3]};

    QTest::newRow("PNG grey 1 bit") << "png-grey1.png" << s << QList<QColor>{Black, White, White, Black} << 0;
    for (int depth : {2, 4, 8, 16})
        QTest::addRow("PNG grey %d bits", depth) << QString("png-grey%1.png").arg(depth) << s << greys << 0;
    QTest::newRow("PNG RGB 8 bits") << "png-rgb8.png" << s << rgbw << 0;
    QTest::newRow("PNG RGB 16 bits") << "png-rgb16.png" << s << rgbw << 0;
    QTest::newRow("PNG RGBA 8 bits") << "png-rgba8.png" << s << translucent << 1;
    QTest::newRow("PNG RGBA 16 bits") << "png-rgba16.png" << s << translucent << 1;
    QTest::newRow("PNG grey+alpha 8 bits")
        << "png-greya8.png" << s << QList<QColor>{Grey(0), Translucent(Grey(85), 128), Clear, Grey(255)} << 2;
    QTest::newRow("PNG grey+alpha 16 bits")
        << "png-greya16.png" << s << QList<QColor>{Grey(0), Translucent(Grey(85), 128), Clear, Grey(255)} << 2;
    QTest::newRow("PNG palette 1 bit") << "png-palette1.png" << s << QList<QColor>{Red, Blue, Blue, Red} << 0;
    for (int depth : {2, 4, 8})
        QTest::addRow("PNG palette %d bits", depth) << QString("png-palette%1.png").arg(depth) << s << rgbw << 0;
    QTest::newRow("PNG palette with tRNS") << "png-palette-trns.png" << s << translucent << 1;
    QTest::newRow("PNG grey with tRNS") << "png-grey8-trns.png" << s
                                        << QList<QColor>{Grey(0), Grey(85), Clear, Grey(255)} << 0;
    QTest::newRow("PNG 16-bit RGB with tRNS") << "png-rgb16-trns.png" << s << QList<QColor>{Red, Green, Clear, White}
                                              << 0;
    QTest::newRow("PNG interlaced RGB") << "png-rgb8-interlaced.png" << s << rgbw << 0;
    QTest::newRow("PNG interlaced palette") << "png-palette4-interlaced.png" << s << rgbw << 0;
    QTest::newRow("PNG interlaced grey 16") << "png-grey16-interlaced.png" << s << greys << 0;
    QTest::newRow("PNG interlaced 3x5 RGBA") << "png-rgba8-interlaced-3x5.png" << QSize(3, 5) << translucent << 1;
    QTest::newRow("PNG gamma 1.0") << "png-gamma1.png" << s << linear << 3;
    QTest::newRow("PNG sRGB overrides gamma")
        << "png-srgb-over-gamma.png" << s << QList<QColor>{Grey(64), Grey(128), Grey(192), Grey(255)} << 0;
    QTest::newRow("PNG cHRM red and green swapped") << "png-chrm-swapped.png" << s
                                                    << QList<QColor>{Green, Red, Blue, White} << 4;
    QTest::newRow("PNG iCCP linear RGB") << "png-iccp-linear.png" << s << linear << 3;
    QTest::newRow("PNG iCCP linear grey") << "png-iccp-grey-linear.png" << s << linear << 3;
    QTest::newRow("PNG eXIf orientation 6") << "png-exif6.png" << s << rgbw << 0;

    QTest::newRow("GIF") << "gif-plain.gif" << s << rgbw << 0;
    QTest::newRow("GIF87a") << "gif-87a.gif" << s << rgbw << 0;
    QTest::newRow("GIF interlaced") << "gif-interlaced-8x10.gif" << QSize(8, 10) << rgbw << 0;
    QTest::newRow("GIF transparent index") << "gif-transparent.gif" << s << QList<QColor>{Red, Green, Clear, White}
                                           << 0;
    QTest::newRow("GIF local colour table") << "gif-local-table.gif" << s << QList<QColor>{White, Blue, Green, Red}
                                            << 0;
    QTest::newRow("GIF frame smaller than its screen")
        << "gif-small-frame.gif" << s << QList<QColor>{Clear, Green, Clear, White} << 0;
    QTest::newRow("GIF first of two frames") << "gif-two-frames.gif" << s << rgbw << 0;

    QTest::newRow("BMP 1 bit") << "bmp-1bit.bmp" << s << QList<QColor>{Black, White, White, Black} << 0;
    for (int depth : {2, 4, 8})
        QTest::addRow("BMP %d bits", depth) << QString("bmp-%1bit.bmp").arg(depth) << s << rgbw << 0;
    QTest::newRow("BMP 16 bits 5-5-5") << "bmp-16bit-555.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 16 bits 5-6-5 fields") << "bmp-16bit-565.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 24 bits") << "bmp-24bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 24 bits top-down") << "bmp-24bit-topdown.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 32 bits") << "bmp-32bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 32 bits odd fields with alpha")
        << "bmp-32bit-odd-fields-alpha.bmp" << s << QList<QColor>{Red, Translucent(Green, 130), Clear, White} << 2;
    QTest::newRow("BMP 52-byte header, 10-bit fields") << "bmp-52-header.bmp" << s << rgbw << 0;
    QTest::newRow("BMP 56-byte header with alpha") << "bmp-56-header-alpha.bmp" << s << translucent << 1;
    QTest::newRow("BMP V4 header with alpha") << "bmp-v4-alpha.bmp" << s << translucent << 1;
    QTest::newRow("BMP V5 header with alpha") << "bmp-v5-alpha.bmp" << s << translucent << 1;
    QTest::newRow("BMP V5 embedded profile") << "bmp-v5-profile.bmp" << s << linear << 3;
    QTest::newRow("BMP odd 44-byte header") << "bmp-44-header.bmp" << s << rgbw << 0;
    QTest::newRow("BMP OS/2 core, 8 bits") << "bmp-os2-core-8bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP OS/2 core, 24 bits") << "bmp-os2-core-24bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP OS/2 16-byte header") << "bmp-os2-16-8bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP OS/2 64-byte header") << "bmp-os2-64-4bit.bmp" << s << rgbw << 0;
    QTest::newRow("BMP short palette: past it is black")
        << "bmp-short-palette.bmp" << s << QList<QColor>{Red, Green, Blue, Black} << 0;
    QTest::newRow("BMP RLE8") << "bmp-rle8.bmp" << s << rgbw << 0;
    QTest::newRow("BMP RLE8 delta leaves transparency")
        << "bmp-rle8-delta.bmp" << s << QList<QColor>{Red, Green, Blue, Clear} << 0;
    QTest::newRow("BMP RLE4") << "bmp-rle4.bmp" << s << rgbw << 0;
    QTest::newRow("BMP cut in its pixels: the rest transparent")
        << "bmp-short-pixels.bmp" << s << QList<QColor>{Clear, Clear, Blue, White} << 0;

    const QSize j(64, 32);
    QTest::newRow("JPEG baseline 4:2:0") << "jpeg-baseline.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG progressive") << "jpeg-progressive.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG 4:4:4") << "jpeg-444.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG grey") << "jpeg-grey.jpg" << j << greys << 6;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        QTest::addRow("JPEG EXIF orientation %d", orientation)
            << QString("jpeg-exif%1.jpg").arg(orientation) << j << rgbw << 12;
    }
    QTest::newRow("JPEG CMYK, Adobe inverted") << "jpeg-cmyk-adobe.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG CMYK, plain") << "jpeg-cmyk-plain.jpg" << QSize(16, 16) << rgbw << 1;
    QTest::newRow("JPEG CMYK, Adobe inverted without transform")
        << "jpeg-cmyk-adobe-no-transform.jpg" << QSize(16, 16) << rgbw << 1;
    QTest::newRow("JPEG ICC linear RGB") << "jpeg-icc-linear.jpg" << j << linear << 8;
}
// clang-format on

void TestDecoding::decodesEveryVariant()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QList<QColor>, quadrants);
    QFETCH(int, tolerance);

    Picture picture = Picture::Load(Decoding + file);
    QCOMPARE(StatusCode(picture.Status()), 0);
    QCOMPARE(QSize(picture.Width(), picture.Height()), size);
    QCOMPARE(StatusCode(picture.Decode(size)), 0);
    QCOMPARE(picture.Pixels().size(), size);
    const bool translucent =
        std::any_of(quadrants.begin(), quadrants.end(), [](const QColor &c) { return c.alpha() < 255; });
    QCOMPARE(picture.Pixels().format(), translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    CompareQuadrants(picture.Pixels(), quadrants, tolerance);
}

// clang-format off
void TestDecoding::shrinksWhileReading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QColor>>("quadrants");
    QTest::addColumn<int>("tolerance");

    const QList<QColor> rgbw{Red, Green, Blue, White};
    QTest::newRow("PNG to one pixel a quadrant") << "png-rgb8.png" << QSize(2, 2) << rgbw << 0;
    QTest::newRow("PNG alpha averaged premultiplied")
        << "png-rgba8.png" << QSize(2, 2) << QList<QColor>{Red, Translucent(Green, 128), Clear, White} << 1;
    QTest::newRow("BMP bottom-up") << "bmp-24bit.bmp" << QSize(4, 2) << rgbw << 0;
    QTest::newRow("BMP top-down") << "bmp-24bit-topdown.bmp" << QSize(4, 2) << rgbw << 0;
    // The bottom half: one whole row, one with its left half skipped (bottom left) and one with
    // its right half skipped (bottom right); the colours stay, half covered, not greyed.
    QTest::newRow("BMP RLE skipped pixels")
        << "bmp-rle8-delta.bmp" << QSize(2, 2)
        << QList<QColor>{Red, Green, Translucent(Blue, 128), Translucent(White, 128)} << 1;
    QTest::newRow("GIF transparency") << "gif-transparent.gif" << QSize(2, 2)
                                      << QList<QColor>{Red, Green, Clear, White} << 0;
    QTest::newRow("JPEG at 1/8 from the first scans") << "jpeg-progressive-512.jpg" << QSize(32, 16) << rgbw << 12;
    QTest::newRow("JPEG turned upright") << "jpeg-exif6.jpg" << QSize(16, 8) << rgbw << 12;
    QTest::newRow("JPEG mirrored and turned") << "jpeg-exif7.jpg" << QSize(16, 8) << rgbw << 12;
    QTest::newRow("144 megapixels, more than is held whole")
        << "png-144-megapixels.png" << QSize(120, 120) << QList<QColor>{Black, White, White, Black} << 0;
    QTest::newRow("enlarged") << "png-rgb8.png" << QSize(32, 16) << rgbw << 0;
    QTest::newRow("narrower, taller") << "bmp-24bit.bmp" << QSize(4, 12) << rgbw << 0;
}
// clang-format on

void TestDecoding::shrinksWhileReading()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QList<QColor>, quadrants);
    QFETCH(int, tolerance);

    QImage pixels;
    QCOMPARE(StatusCode(Read(Decoding + file, size, pixels)), 0);
    QCOMPARE(pixels.size(), size);
    CompareQuadrants(pixels, quadrants, tolerance);
}

void TestDecoding::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // empty: the natural size
    QTest::addColumn<int>("status");

    QTest::newRow("JPEG cut in its scan") << "jpeg-truncated.jpg" << QSize() << 4;
    QTest::newRow("JPEG cut in its scan, shrinking") << "jpeg-truncated.jpg" << QSize(16, 8) << 4;
    QTest::newRow("progressive JPEG cut in its first scan") << "jpeg-progressive-truncated.jpg" << QSize(16, 8) << 4;
    QTest::newRow("PNG cut") << "png-truncated.png" << QSize() << 4;
    QTest::newRow("PNG with a CRC error") << "png-bad-crc.png" << QSize() << 4;
    QTest::newRow("PNG declaring a 2 GB chunk") << "png-huge-chunk.png" << QSize() << 4;
    QTest::newRow("GIF cut") << "gif-truncated.gif" << QSize() << 4;
    QTest::newRow("GIF of 16000 x 16000 without data") << "gif-huge-screen.gif" << QSize(600, 600) << 4;
    QTest::newRow("BMP cut in its palette") << "bmp-truncated-palette.bmp" << QSize() << 4;
    QTest::newRow("BMP cut in its header") << "bmp-truncated-header.bmp" << QSize() << 4;
    // Wider than it is, so not a shrinking read: the whole picture would be held.
    QTest::newRow("144 megapixels held whole") << "png-144-megapixels.png" << QSize(12001, 100) << 5;
}

void TestDecoding::refusesWhatItCannotRead()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, status);

    QImage pixels;
    QCOMPARE(StatusCode(Read(Decoding + file, size, pixels)), status);
    QVERIFY(pixels.isNull());
}

void TestDecoding::sizeRuleWorksOnTheUprightSize()
{
    // Stored 32 x 64, upright 64 x 32: 600 wide is 300 high.
    const SourcePicture source = ReadSourcePicture(Decoding + "jpeg-exif6.jpg", 600, 0);
    QCOMPARE(StatusCode(source.status), 0);
    QCOMPARE(source.width, 600);
    QCOMPARE(source.height, 300);
    CompareQuadrants(source.picture.Pixels(), {Red, Green, Blue, White}, 12);
}

void TestDecoding::sameFileGivesSameOutputWhateverMemoryHeld()
{
    // glibc fills freed and new memory with MALLOC_PERTURB_'s byte: a pixel taken from memory
    // the file did not fill shows as a difference between two runs.
    QStringList files;
    for (const QString &name : QDir(Decoding).entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith("png-144"))
            files << Decoding + name;
    }
    QByteArray outputs[2];
    for (int run = 0; run < 2; ++run) {
        QProcess digest;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MALLOC_PERTURB_", run ? "170" : "85");
        digest.setProcessEnvironment(environment);
        digest.start(IMBRIVO_DECODE_DIGEST, files);
        QVERIFY(digest.waitForFinished(60000));
        QCOMPARE(digest.exitCode(), 0);
        outputs[run] = digest.readAllStandardOutput();
    }
    QCOMPARE(outputs[0].count('\n'), 2 * files.size());
    const QList<QByteArray> first = outputs[0].split('\n');
    const QList<QByteArray> second = outputs[1].split('\n');
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(first[i], second[i]);
}

void TestDecoding::crashersReadWithoutCrashing()
{
    // Inputs that once crashed a decoder under the fuzzer: each read ends in a status, never a crash.
    const QDir crashers(Fixtures + "/crashers");
    for (const QString &name : crashers.entryList(QDir::Files, QDir::Name)) {
        for (const QSize &size : {QSize(), QSize(7, 5)}) {
            QImage pixels;
            const GraphicsStatus status = Read(crashers.filePath(name), size, pixels);
            QVERIFY2(pixels.isNull() == (status != GraphicsStatus::Ok), qPrintable(name));
        }
    }
}

void TestDecoding::wholePictureReadsShareOneBudget_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("heldWhole");
    QTest::newRow("progressive JPEG") << "progressive.jpg" << true;
    QTest::newRow("interlaced PNG") << "interlaced.png" << true;
    QTest::newRow("interlaced GIF") << "interlaced.gif" << true;
    QTest::newRow("baseline JPEG") << "gray.jpg" << false;
    QTest::newRow("plain PNG") << "paletted.png" << false;
}

// Pictures read whole on every core at once would multiply the biggest of
// them: such a read waits while the budget is taken; a streamed read never does.
void TestDecoding::wholePictureReadsShareOneBudget()
{
    QFETCH(QString, file);
    QFETCH(bool, heldWhole);
    std::optional<WholePictureMemory> othersHold(std::in_place, WholePictureMemory::Budget);
    const QString path = Fixtures + "/" + file;
    QFuture<GraphicsStatus> read = QtConcurrent::run([path] {
        QImage pixels;
        return Read(path, {}, pixels);
    });
    if (heldWhole) {
        QTest::qWait(300);
        QVERIFY2(!read.isFinished(), "read a picture whole beside a full budget");
        othersHold.reset();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 20000);
    }
    QCOMPARE(read.result(), GraphicsStatus::Ok);
}

QTEST_MAIN(TestDecoding)
#include "tst_decoding.moc"
