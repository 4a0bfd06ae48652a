// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureCache.h"
#include "engine/SourcePicture.h"
#include "graphics/decode/JpegDecoder.h"
#include "graphics/decode/PixelRows.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/Picture.h"

#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// Set when the build uses AddressSanitizer, here through the macro that GCC defines;
// memoryRunningOutFailsTheRead skips itself when it is set.
#define IMBRIVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature rather than __SANITIZE_ADDRESS__, so this
// second test gives the same macro under that compiler.
#define IMBRIVO_ADDRESS_SANITIZER 1
#endif
#endif

// The fixtures are written by tests/fixtures/make_decoding_fixtures.py. Each
// shows four quadrants; the tables give their expected upright sRGB colours.
namespace {
// The root of the fixtures, given by the build; the decoding and crashers folders lie under it,
// and some budget and cancel tests read files straight from it.
const QString Fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR);
// Ends in a slash, so tests can append a file name to it directly or hand it to QDir::filePath.
const QString Decoding = Fixtures + "/decoding/";

const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
// Zero alpha: Near then checks only alpha for it, so the colour channels a decoder leaves under a
// transparent pixel do not matter.
const QColor Clear(0, 0, 0, 0);

QColor Grey(int level)
{
    return QColor(level, level, level);
}

// Takes the colour by value, so the named constants it is given stay opaque.
QColor Translucent(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Linear 64, 128, 192 and 255 shown in sRGB.
const QColor LinearGreys[4] = {Grey(137), Grey(188), Grey(225), Grey(255)};

// A pixel matches when every channel differs by at most tolerance. Alpha is checked first, because
// a fully transparent expectation skips the colour test below.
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

// Formats a colour for the failure messages of CompareQuadrants, with all four channels so that
// alpha mismatches show too.
QString Describe(const QColor &c)
{
    return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Samples one pixel at the centre of each quadrant, away from the edges where scaling and JPEG
// blocks blur colours together. For an 8 x 4 image the points are (2,1), (6,1), (2,3) and (6,3);
// at 2 x 2 they are (0,0), (1,0), (0,1) and (1,1). expected must hold four colours in quadrant
// order.
void CompareQuadrants(const QImage &image, const QList<QColor> &expected, int tolerance)
{
    const int w = image.width();
    const int h = image.height();
    const QPoint centres[4] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    const char *names[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (int i = 0; i < 4; ++i) {
        const QColor actual = image.pixelColor(centres[i]);
        // On a mismatch QVERIFY2 records the failure and returns from this helper, so the later
        // quadrants are not checked.
        QVERIFY2(Near(actual, expected[i], tolerance),
                 qPrintable(QString("%1: %2, expected %3").arg(names[i], Describe(actual), Describe(expected[i]))));
    }
}

// Reads path at size (its natural size when empty); the status of whichever step failed.
GraphicsStatus Read(const QString &path, QSize size, QImage &pixels)
{
    // Loading reads the header and gives the size used below; a failed load returns before Decode,
    // leaving pixels as the caller passed it.
    Picture picture = Picture::Load(path);
    if (picture.Status() != GraphicsStatus::Ok)
        return picture.Status();
    // QSize() is invalid and therefore empty, and so is any size with a zero side; both fall back
    // to the picture's own width and height.
    if (size.isEmpty())
        size = QSize(picture.Width(), picture.Height());
    const GraphicsStatus status = picture.Decode(size);
    // Pixels are taken even when Decode failed, which is why the refusal tests can check that a
    // failed read leaves a null image.
    pixels = picture.Pixels();
    return status;
}

// Pictures made by the tests themselves, in a folder that lasts as long as the test program.
QString Written(const QByteArray &bytes)
{
    // Both statics live until the program ends: the folder is made on the first call and removed
    // at exit, and the counter names its files 1, 2, 3 and so on. The names carry no extension, so
    // tests reading them depend on the bytes alone to tell the format. Data functions call this
    // while building their rows, so each file exists before its test runs.
    static QTemporaryDir folder;
    static int count = 0;
    const QString path = folder.filePath(QString::number(++count));
    QFile file(path);
    // A folder that cannot be opened or a short write ends the whole test program, so no test ever
    // reads a half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray FixtureBytes(const QString &name)
{
    // Reads a fixture from the decoding folder as raw bytes for tests that cut, alter or extend
    // it; a missing fixture ends the program.
    QFile file(Decoding + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Writes the size lowest bytes of value, least significant first, as BMP and GIF store numbers:
// 0x1234 with size 2 appends 34 12.
void AppendLittle(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// Writes the size lowest bytes of value, most significant first, as JPEG and PNG store numbers:
// 0x1234 with size 2 appends 12 34.
void AppendBig(QByteArray &bytes, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// The quadrant a pixel of a width x height picture lies in: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
int QuadrantOf(int x, int y, int width, int height)
{
    // Halves are split at width / 2 and height / 2, so with odd sides the right and bottom
    // quadrants get the extra column or row: for width 3, x 0 is left and x 1 and 2 are right. The
    // result doubles as a palette index and as an index into the colour table of QuadrantBmp.
    return (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
}

// Rgb24 stores three bytes a pixel, Palette8 one palette index a pixel, and Rle8 runs of palette
// indices.
enum class BmpKind { Rgb24, Palette8, Rle8 };

// The headers of a bottom-up BMP with a 40-byte header; the palettes hold red, green, blue and white.
QByteArray BmpHeader(BmpKind kind, const QSize &size, int pixelBytes)
{
    // Both palette kinds use 8-bit indices; only Rgb24 has no palette.
    const int bits = kind == BmpKind::Rgb24 ? 24 : 8;
    // Four palette entries of four bytes each; Rgb24 has none, so its pixels start right after the
    // headers.
    const QByteArray palette =
        kind == BmpKind::Rgb24 ? QByteArray() : QByteArray("\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 16);
    // 14 bytes of file header and 40 of info header, then the palette: pixels start at byte 54 for
    // Rgb24 and at 70 for the two palette kinds.
    const int offset = 14 + 40 + int(palette.size());
    QByteArray bmp("BM");
    // The file size field, which is the pixel offset plus the pixel bytes the caller passes;
    // callers that pass 0 get headers that claim no pixel data.
    AppendLittle(bmp, quint32(offset + pixelBytes), 4);
    AppendLittle(bmp, 0, 4);
    // The pixel offset; cutBmpIsUnreadable relies on it equalling the header length this function
    // returns.
    AppendLittle(bmp, quint32(offset), 4);
    // The info header size, 40, which is what makes this the 40-byte header the decoder reads.
    AppendLittle(bmp, 40, 4);
    AppendLittle(bmp, quint32(size.width()), 4);
    // A positive height, which BMP reads as bottom-up rows.
    AppendLittle(bmp, quint32(size.height()), 4);
    AppendLittle(bmp, 1, 2);
    AppendLittle(bmp, quint32(bits), 2);
    // The compression field: 1 for Rle8 and 0 for the uncompressed kinds.
    AppendLittle(bmp, kind == BmpKind::Rle8 ? 1 : 0, 4);
    AppendLittle(bmp, 0, 4);
    AppendLittle(bmp, 2835, 4);
    AppendLittle(bmp, 2835, 4);
    // The number of palette colours: 4 for both palette kinds, 0 for Rgb24.
    AppendLittle(bmp, kind == BmpKind::Rgb24 ? 0 : 4, 4);
    AppendLittle(bmp, 0, 4);
    return bmp + palette;
}

// A BMP in red, green, blue and white quadrants. Run-length coded, each half row is one run;
// rows end with an end-of-line code, the last with the end of the bitmap instead.
QByteArray QuadrantBmp(BmpKind kind, const QSize &size)
{
    // One pixel per quadrant, indexed by QuadrantOf, each stored blue first as 24-bit BMP orders
    // its bytes.
    static const char *const bgr[4] = {"\0\0\xFF", "\0\xFF\0", "\xFF\0\0", "\xFF\xFF\xFF"};
    QByteArray pixels;
    // Rows are emitted from the bottom one up, since the header declares a bottom-up bitmap; the
    // top row, y 0, is stored last.
    for (int y = size.height() - 1; y >= 0; --y) {
        QByteArray row;
        if (kind == BmpKind::Rle8) {
            // Two runs a row, each written as a count byte then an index byte: for width 16 both
            // runs hold 8 pixels; for width 7 they hold 3 and 4. Each count must fit in one byte.
            const int half = size.width() / 2;
            row += char(half);
            row += char(QuadrantOf(0, y, size.width(), size.height()));
            row += char(size.width() - half);
            row += char(QuadrantOf(half, y, size.width(), size.height()));
            // The top row comes last in the file, so only it ends with the end-of-bitmap code;
            // every row before it ends with end-of-line.
            row += y > 0 ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
        } else {
            for (int x = 0; x < size.width(); ++x) {
                const int quadrant = QuadrantOf(x, y, size.width(), size.height());
                row += kind == BmpKind::Rgb24 ? QByteArray(bgr[quadrant], 3) : QByteArray(1, char(quadrant));
            }
            // Pads the row to a multiple of four bytes: -n & 3 gives 2 for an 18-byte row (6
            // pixels of 24 bits) and 0 for a 48-byte or 16-byte row.
            row += QByteArray(-row.size() & 3, '\0');
        }
        pixels += row;
    }
    // The header is built last because its size field needs the final pixel byte count.
    return BmpHeader(kind, size, int(pixels.size())) + pixels;
}

// A baseline JPEG in flat mid grey: three components without subsampling, every coefficient
// 0, in one interleaved scan or in a scan for each component. Without data it ends after the
// marker of its first scan.
QByteArray GreyJpeg(const QSize &size, bool scanPerComponent, bool withData = true)
{
    // A marker segment: 0xFF, the marker byte, then a big-endian length that counts its own two
    // bytes as well as the body.
    const auto segment = [](int marker, const QByteArray &body) {
        QByteArray bytes("\xFF");
        bytes += char(marker);
        AppendBig(bytes, quint32(body.size() + 2), 2);
        return bytes + body;
    };
    // A scan header listing the given component ids; every id is paired with a zero byte, so all
    // components use the single pair of tables defined below.
    const auto scan = [&segment](const QByteArray &components) {
        QByteArray body(1, char(components.size()));
        for (const char c : components)
            body += QByteArray(1, c) + QByteArray(1, '\0');
        return segment(0xDA, body + QByteArray("\0\x3F\0", 3));
    };
    // Two zero bits a block, the DC difference 0 and the end of the block, padded with ones.
    const auto data = [withData](qint64 blocks) {
        const qint64 bits = withData ? 2 * blocks : 0;
        QByteArray bytes(bits / 8, '\0');
        if (bits % 8)
            bytes += char(0xFF >> (bits % 8));
        return bytes;
    };

    // The start-of-image marker.
    QByteArray jpeg("\xFF\xD8");
    // One quantization table of 64 entries, each 1.
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // The frame header: sample precision 8, then the height before the width, in the order the
    // frame stores them.
    QByteArray frame(1, '\x08');
    AppendBig(frame, quint32(size.height()), 2);
    AppendBig(frame, quint32(size.width()), 2);
    frame += QByteArray("\x03\x01\x11\0\x02\x11\0\x03\x11\0", 10);
    jpeg += segment(0xC0, frame);
    // Both tables hold one code of one bit: symbol 0, the DC difference 0 or the end of the block.
    QByteArray table(16, '\0');
    table[0] = 1;
    table += '\0';
    // The same table serves as the DC table and, with the second prefix byte, as the AC table,
    // both numbered 0 as the scan headers select.
    jpeg += segment(0xC4, '\0' + table);
    jpeg += segment(0xC4, '\x10' + table);
    // Blocks per component, rounding each side up to whole 8 x 8 blocks: 24 x 16 gives 3 x 2 = 6,
    // and 13000 x 13000 gives 1625 x 1625 = 2,640,625. The sides are widened to 64 bits before
    // they multiply.
    const qint64 blocks = (qint64(size.width()) + 7) / 8 * ((qint64(size.height()) + 7) / 8);
    // One scan per component, each carrying its own blocks. Without data the loop stops after the
    // first scan header, leaving a file that ends with that scan's marker and the end marker.
    if (scanPerComponent) {
        for (const char c : {'\1', '\2', '\3'}) {
            jpeg += scan(QByteArray(1, c)) + data(blocks);
            if (!withData)
                break;
        }
    } else {
        // Without subsampling each interleaved unit holds one block of each of the three
        // components, so the data is three times the per-component count.
        jpeg += scan("\1\2\3") + data(3 * blocks);
    }
    // The end-of-image marker; jpegIsWholeOnlyUpToItsEndMarker treats files without it as cut.
    return jpeg + "\xFF\xD9";
}

// GIF LZW data of code size bits for the indices: a clear code before each, so that the table
// never grows.
QByteArray Lzw(const QByteArray &indices, int bits)
{
    // The clear code is 2^bits and the end code one past it; codes are bits + 1 wide. With bits 2
    // the clear code is 4, the end code 5 and each code 3 bits. A clear before every index keeps
    // the width from ever growing.
    const quint32 clear = 1u << bits;
    const int width = bits + 1;
    QByteArray packed;
    quint32 accumulator = 0;
    int held = 0;
    // Packs codes least significant bit first, as GIF does. With bits 2, clear (4) then index 1
    // puts 4 | 1 << 3 = 12 into 6 held bits; the next clear adds 4 << 6 to make 268 in 9 bits, so
    // byte 0x0C goes out and 1 bit remains.
    const auto put = [&](quint32 code) {
        accumulator |= code << held;
        for (held += width; held >= 8; held -= 8) {
            packed += char(accumulator & 0xFF);
            accumulator >>= 8;
        }
    };
    for (const char index : indices) {
        put(clear);
        put(quint8(index));
    }
    put(clear + 1);
    // Flushes the last partial byte, its unused high bits left zero.
    if (held)
        packed += char(accumulator & 0xFF);
    // The stream starts with the minimum code size.
    QByteArray data(1, char(bits));
    // The packed codes are split into sub-blocks of at most 255 bytes, each preceded by its
    // length. With no indices the data is only the end code in one byte.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        data += char(block.size()) + block;
    }
    // A zero-length sub-block ends the image data.
    return data + '\0';
}

// A GIF of one frame as large as its screen; colours: RGB triples of a global table, or none.
QByteArray Gif(const QSize &size, const QByteArray &colours, bool interlaced, int bits, const QByteArray &indices)
{
    QByteArray gif("GIF89a");
    AppendLittle(gif, quint32(size.width()), 2);
    AppendLittle(gif, quint32(size.height()), 2);
    // Picks the smallest n of at least 1 with 3 << n not below the table length, a table of 2^n
    // colours: 6 bytes (two colours) gives n 1 and the flag 0x80. An empty table gives flags 0, so
    // the file has no global table.
    int tableBits = 1;
    while (3 << tableBits < colours.size())
        ++tableBits;
    gif += char(colours.isEmpty() ? 0 : 0x80 | (tableBits - 1));
    // Background index and aspect ratio, both 0, then the table bytes as given.
    gif += QByteArray(2, '\0') + colours;
    // The image descriptor: left and top 0, then the same size as the screen.
    gif += '\x2C';
    AppendLittle(gif, 0, 4);
    AppendLittle(gif, quint32(size.width()), 2);
    AppendLittle(gif, quint32(size.height()), 2);
    // The only flag set is interlacing; the frame has no local table.
    gif += char(interlaced ? 0x40 : 0);
    // The image data, then the GIF trailer.
    return gif + Lzw(indices, bits) + '\x3B';
}

// The bitwise CRC-32 that PNG chunks carry. 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is XORed in only then.
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An interlaced 8-bit RGBA PNG whose data is only the start of its zlib stream.
QByteArray InterlacedPngHeader(const QSize &size)
{
    // A PNG chunk: the length counts only the body, while the CRC covers the type and the body.
    const auto chunk = [](const QByteArray &kind, const QByteArray &body) {
        QByteArray bytes;
        AppendBig(bytes, quint32(body.size()), 4);
        bytes += kind + body;
        AppendBig(bytes, Crc32(kind + body), 4);
        return bytes;
    };
    QByteArray header;
    AppendBig(header, quint32(size.width()), 4);
    AppendBig(header, quint32(size.height()), 4);
    header += QByteArray("\x08\x06\0\0\x01", 5);
    // The IDAT holds only a two-byte zlib header, so the file claims a full interlaced picture but
    // gives none of its pixel data.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", "\x78\x9C") + chunk("IEND", {});
}

// The lines logged in imbrivo.decode while it lives, under the logging rules given; the
// message handler and the rules before it come back after.
class DecodeLogLines
{
public:
    // Clears the collected lines, so each instance starts empty. lines and previous are static
    // because a message handler is a plain function pointer with no object, so only one instance
    // should be alive at a time; failuresAreLoggedWhenAsked ends the first one's scope before it
    // makes the second.
    explicit DecodeLogLines(const QString &rules)
    {
        lines.clear();
        QLoggingCategory::setFilterRules(rules);
        previous = qInstallMessageHandler(Collect);
    }
    ~DecodeLogLines()
    {
        qInstallMessageHandler(previous);
        // Sets the filter rules to an empty string.
        QLoggingCategory::setFilterRules(QString());
    }

    static inline QStringList lines;

private:
    // Keeps the messages of imbrivo.decode and passes every other message to the handler that was
    // installed before, so the test framework's own output still appears.
    static void Collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // context.category is a C string, compared by content.
        if (qstrcmp(context.category, "imbrivo.decode") == 0)
            lines << message;
        else
            previous(type, context, message);
    }

    static inline QtMessageHandler previous = nullptr;
};
}

// QTest runs each private slot as a test; a slot ending in _data fills the table of rows for the
// slot of the same name, which reads them with QFETCH.
class TestDecoding : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, so a child run can do its
    // single read and exit before any test starts.
    static void initMain();

private slots:
    void cancelledReadStops_data();
    void cancelledReadStops();
    void cancelledReadReadsNoFurther();
    void decodesEveryVariant_data();
    void decodesEveryVariant();
    void shrinksWhileReading_data();
    void shrinksWhileReading();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void failuresAreLoggedWhenAsked_data();
    void failuresAreLoggedWhenAsked();
    void cutBmpIsUnreadable_data();
    void cutBmpIsUnreadable();
    void jpegIsWholeOnlyUpToItsEndMarker_data();
    void jpegIsWholeOnlyUpToItsEndMarker();
    void gifWithoutColourTableIsGrey_data();
    void gifWithoutColourTableIsGrey();
    void memoryRunningOutFailsTheRead_data();
    void memoryRunningOutFailsTheRead();
    void sizeRuleWorksOnTheUprightSize();
    void sameFileGivesSameOutputWhateverMemoryHeld();
    void scaledReadsGiveLibjpegsPixels_data();
    void scaledReadsGiveLibjpegsPixels();
    void crashersReadWithoutCrashing();
    void wholePictureReadsShareOneBudget_data();
    void wholePictureReadsShareOneBudget();
    void holdsNestWithinAThread();
};

// clang-format off
void TestDecoding::decodesEveryVariant_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QColor>>("quadrants");
    QTest::addColumn<int>("tolerance");

    // The natural size of most fixtures; the JPEG rows use their own sizes.
    const QSize s(8, 4);
    const QList<QColor> rgbw{Red, Green, Blue, White};
    // Four evenly spaced levels, i * 255 / 3 for i from 0 to 3.
    const QList<QColor> greys{Grey(0), Grey(85), Grey(170), Grey(255)};
    // Fixtures with alpha: opaque red, green at half alpha, a fully transparent quadrant and
    // opaque white.
    const QList<QColor> translucent{Red, Translucent(Green, 128), Clear, White};
    const QList<QColor> linear{LinearGreys[0], LinearGreys[1], LinearGreys[2], LinearGreys[3]};

    // A 1-bit grey picture has only black and white, here in a diagonal pattern.
    QTest::newRow("PNG grey 1 bit") << "png-grey1.png" << s << QList<QColor>{Black, White, White, Black} << 0;
    for (int depth : {2, 4, 8, 16})
        QTest::addRow("PNG grey %d bits", depth) << QString("png-grey%1.png").arg(depth) << s << greys << 0;
    QTest::newRow("PNG RGB 8 bits") << "png-rgb8.png" << s << rgbw << 0;
    QTest::newRow("PNG RGB 16 bits") << "png-rgb16.png" << s << rgbw << 0;
    // A tolerance of 1 allows for the rounding of translucent pixels, which are stored
    // premultiplied and divided back by pixelColor.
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
    // A gamma of 1.0 marks the stored values as linear, so they show as the brighter sRGB greys of
    // LinearGreys.
    QTest::newRow("PNG gamma 1.0") << "png-gamma1.png" << s << linear << 3;
    // The sRGB chunk wins over the gamma chunk, so the stored greys come out unchanged.
    QTest::newRow("PNG sRGB overrides gamma")
        << "png-srgb-over-gamma.png" << s << QList<QColor>{Grey(64), Grey(128), Grey(192), Grey(255)} << 0;
    QTest::newRow("PNG cHRM red and green swapped") << "png-chrm-swapped.png" << s
                                                    << QList<QColor>{Green, Red, Blue, White} << 4;
    QTest::newRow("PNG iCCP linear RGB") << "png-iccp-linear.png" << s << linear << 3;
    QTest::newRow("PNG iCCP linear grey") << "png-iccp-grey-linear.png" << s << linear << 3;
    // Orientation 6 turns the stored picture, yet Width and Height and the decoded quadrants must
    // match the upright layout.
    QTest::newRow("PNG eXIf orientation 6") << "png-exif6.png" << s << rgbw << 0;

    QTest::newRow("GIF") << "gif-plain.gif" << s << rgbw << 0;
    QTest::newRow("GIF87a") << "gif-87a.gif" << s << rgbw << 0;
    QTest::newRow("GIF interlaced") << "gif-interlaced-8x10.gif" << QSize(8, 10) << rgbw << 0;
    QTest::newRow("GIF transparent index") << "gif-transparent.gif" << s << QList<QColor>{Red, Green, Clear, White}
                                           << 0;
    QTest::newRow("GIF local colour table") << "gif-local-table.gif" << s << QList<QColor>{White, Blue, Green, Red}
                                            << 0;
    // Pixels of the screen outside the frame are expected transparent.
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

    // The JPEG fixtures are 64 x 32; a tolerance of 12 covers lossy coding near the quadrant
    // centres.
    const QSize j(64, 32);
    QTest::newRow("JPEG baseline 4:2:0") << "jpeg-baseline.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG progressive") << "jpeg-progressive.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG 4:4:4") << "jpeg-444.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG grey") << "jpeg-grey.jpg" << j << greys << 6;
    // All eight orientations must give the same upright picture, so each rotation and mirroring is
    // checked against one expectation.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        QTest::addRow("JPEG EXIF orientation %d", orientation)
            << QString("jpeg-exif%1.jpg").arg(orientation) << j << rgbw << 12;
    }
    QTest::newRow("JPEG CMYK, Adobe inverted") << "jpeg-cmyk-adobe.jpg" << j << rgbw << 12;
    QTest::newRow("JPEG CMYK, plain") << "jpeg-cmyk-plain.jpg" << QSize(16, 16) << rgbw << 1;
    QTest::newRow("JPEG CMYK, Adobe inverted without transform")
        << "jpeg-cmyk-adobe-no-transform.jpg" << QSize(16, 16) << rgbw << 1;
    QTest::newRow("JPEG ICC linear RGB") << "jpeg-icc-linear.jpg" << j << linear << 8;
    // GreyJpeg sets every coefficient to 0, which decodes to level 128 with no error, so these
    // rows use tolerance 0.
    const QList<QColor> grey{Grey(128), Grey(128), Grey(128), Grey(128)};
    QTest::newRow("JPEG, one scan") << Written(GreyJpeg(QSize(24, 16), false)) << QSize(24, 16) << grey << 0;
    QTest::newRow("JPEG, a scan per component") << Written(GreyJpeg(QSize(24, 16), true)) << QSize(24, 16) << grey << 0;
}
// clang-format on

void TestDecoding::decodesEveryVariant()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QList<QColor>, quadrants);
    QFETCH(int, tolerance);

    // Rows made by Written hold absolute paths, which QDir::filePath returns unchanged; fixture
    // names are joined to the decoding folder.
    Picture picture = Picture::Load(QDir(Decoding).filePath(file));
    // StatusCode gives the status as a number; 0 is what every successful read in these tests
    // gives.
    QCOMPARE(StatusCode(picture.Status()), 0);
    // The size is known after loading and before decoding, and is the upright one.
    QCOMPARE(QSize(picture.Width(), picture.Height()), size);
    QCOMPARE(StatusCode(picture.Decode(size)), 0);
    QCOMPARE(picture.Pixels().size(), size);
    // Any expected alpha below 255 calls for premultiplied ARGB output; a wholly opaque picture
    // must come out as RGB32.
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
    // 8 x 4 shrunk to 2 x 2 leaves one pixel per quadrant, and CompareQuadrants samples exactly
    // those four pixels.
    QTest::newRow("PNG to one pixel a quadrant") << "png-rgb8.png" << QSize(2, 2) << rgbw << 0;
    // Averaging premultiplied pixels keeps half-transparent green as green at alpha 128 instead of
    // a darker green.
    QTest::newRow("PNG alpha averaged premultiplied")
        << "png-rgba8.png" << QSize(2, 2) << QList<QColor>{Red, Translucent(Green, 128), Clear, White} << 1;
    // Both row orders shrink to 4 x 2, half the natural size, and must keep the same quadrants.
    QTest::newRow("BMP bottom-up") << "bmp-24bit.bmp" << QSize(4, 2) << rgbw << 0;
    QTest::newRow("BMP top-down") << "bmp-24bit-topdown.bmp" << QSize(4, 2) << rgbw << 0;
    // The bottom half: one whole row, one with its left half skipped (bottom left) and one with
    // its right half skipped (bottom right); the colours stay, half covered, not greyed.
    QTest::newRow("BMP RLE skipped pixels")
        << "bmp-rle8-delta.bmp" << QSize(2, 2)
        << QList<QColor>{Red, Green, Translucent(Blue, 128), Translucent(White, 128)} << 1;
    QTest::newRow("GIF transparency") << "gif-transparent.gif" << QSize(2, 2)
                                      << QList<QColor>{Red, Green, Clear, White} << 0;
    // This fixture is 512 x 256, so 32 x 16 is a sixteenth of each side.
    QTest::newRow("JPEG at 1/8 from the first scans") << "jpeg-progressive-512.jpg" << QSize(32, 16) << rgbw << 12;
    // Orientations 6 and 7 give an upright 64 x 32 picture, so 16 x 8 is a quarter of it read with
    // the turn applied.
    QTest::newRow("JPEG turned upright") << "jpeg-exif6.jpg" << QSize(16, 8) << rgbw << 12;
    QTest::newRow("JPEG mirrored and turned") << "jpeg-exif7.jpg" << QSize(16, 8) << rgbw << 12;
    // Shrunk to 120 x 120 while streaming; refusesWhatItCannotRead reads the same file held whole.
    QTest::newRow("144 megapixels, more than is held whole")
        << "png-144-megapixels.png" << QSize(120, 120) << QList<QColor>{Black, White, White, Black} << 0;
    // 8 x 4 enlarged four times in each direction.
    QTest::newRow("enlarged") << "png-rgb8.png" << QSize(32, 16) << rgbw << 0;
    // The aspect changes: half as wide and three times as tall.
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
    // Decoding ends in a slash, so the name can be appended directly.
    QCOMPARE(StatusCode(Read(Decoding + file, size, pixels)), 0);
    QCOMPARE(pixels.size(), size);
    CompareQuadrants(pixels, quadrants, tolerance);
}

void TestDecoding::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // empty: the natural size
    QTest::addColumn<int>("status");

    // Every cut or corrupt file here must end with status 4 and no pixels, at its natural size and
    // when shrunk.
    QTest::newRow("JPEG cut in its scan") << "jpeg-truncated.jpg" << QSize() << 4;
    QTest::newRow("JPEG cut in its scan, shrinking") << "jpeg-truncated.jpg" << QSize(16, 8) << 4;
    QTest::newRow("progressive JPEG cut in its first scan") << "jpeg-progressive-truncated.jpg" << QSize(16, 8) << 4;
    QTest::newRow("PNG cut") << "png-truncated.png" << QSize() << 4;
    QTest::newRow("PNG with a CRC error") << "png-bad-crc.png" << QSize() << 4;
    QTest::newRow("PNG declaring a 2 GB chunk") << "png-huge-chunk.png" << QSize() << 4;
    QTest::newRow("GIF cut") << "gif-truncated.gif" << QSize() << 4;
    // A GIF screen of 256 million pixels without image data must fail as a broken file rather than
    // on memory.
    QTest::newRow("GIF of 16000 x 16000 without data") << "gif-huge-screen.gif" << QSize(600, 600) << 4;
    QTest::newRow("BMP cut in its palette") << "bmp-truncated-palette.bmp" << QSize() << 4;
    QTest::newRow("BMP cut in its header") << "bmp-truncated-header.bmp" << QSize() << 4;
    QTest::newRow("BMP cut in its pixels") << "bmp-short-pixels.bmp" << QSize() << 4;
    // Status 5 is expected only from the two rows whose picture would be held whole: a JPEG with a
    // scan per component, here 2,640,625 blocks per component, and the read below.
    QTest::newRow("JPEG of 13000 x 13000, a scan per component")
        << Written(GreyJpeg(QSize(13000, 13000), true, false)) << QSize(600, 600) << 5;
    // Wider than it is, so not a shrinking read: the whole picture would be held.
    QTest::newRow("144 megapixels held whole") << "png-144-megapixels.png" << QSize(12001, 100) << 5;
}

void TestDecoding::refusesWhatItCannotRead()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, status);

    QImage pixels;
    QCOMPARE(StatusCode(Read(QDir(Decoding).filePath(file), size, pixels)), status);
    // Read takes the pixels even after a failed decode, so this checks that a failure leaves them
    // null.
    QVERIFY(pixels.isNull());
}

// clang-format off
void TestDecoding::failuresAreLoggedWhenAsked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why"); // after the path and the status, 4 in each

    // 8 signature bytes, the 4-byte length and 4-byte type of the header chunk, then its 13-byte
    // body, put that chunk's CRC at byte 29.
    QByteArray badChecksum = FixtureBytes("png-rgb8.png");
    badChecksum[29] = char(~badChecksum[29]); // the first byte of the header chunk's CRC
    // The libraries' own words, and ours for BMP.
    QTest::newRow("JPEG cut in its header")
        << Written(FixtureBytes("jpeg-baseline.jpg").left(100))
        << "libjpeg-turbo: Premature end of JPEG file, then JPEG datastream contains no image";
    QTest::newRow("JPEG cut in its scan")
        << Decoding + "jpeg-truncated.jpg" << "libjpeg-turbo: Premature end of JPEG file";
    // Each logged line is the path, ": status 4: " and then this reason, as the test builds it.
    QTest::newRow("PNG cut") << Decoding + "png-truncated.png" << "libspng: end of stream";
    QTest::newRow("PNG with a wrong checksum") << Written(badChecksum) << "libspng: invalid chunk checksum";
    QTest::newRow("GIF cut in its header")
        << Written(FixtureBytes("gif-plain.gif").left(10)) << "giflib: No screen descriptor detected";
    QTest::newRow("GIF cut") << Decoding + "gif-truncated.gif" << "giflib: Failed to read from given file";
    QTest::newRow("BMP cut in its header")
        << Decoding + "bmp-truncated-header.bmp" << "cut short in its 40-byte header";
    QTest::newRow("BMP cut in its pixels")
        << Decoding + "bmp-short-pixels.bmp" << "pixel data cut short: the file has 102 bytes, its pixels need 150";
}
// clang-format on

// A picture that does not read says why in imbrivo.decode, once, when that is turned on;
// by default nothing is logged.
void TestDecoding::failuresAreLoggedWhenAsked()
{
    QFETCH(QString, file);
    QFETCH(QString, why);

    QImage pixels;
    {
        // With no rules the category's info messages are off, so a failing read must log nothing;
        // this scope ends and restores the handler before the next one is installed.
        const DecodeLogLines byDefault{QString()};
        // An empty size reads the picture at its natural size.
        QCOMPARE(StatusCode(Read(file, {}, pixels)), 4);
        QCOMPARE(DecodeLogLines::lines, QStringList());
    }
    const DecodeLogLines asked(QStringLiteral("imbrivo.decode.info=true"));
    QCOMPARE(StatusCode(Read(file, {}, pixels)), 4);
    // The reason must appear exactly once, as the only line in the category.
    QCOMPARE(DecodeLogLines::lines, QStringList{file + ": status 4: " + why});
}

void TestDecoding::cutBmpIsUnreadable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // empty: the natural size
    QTest::addColumn<int>("status");

    // The natural size, and the half size used for the shrunk rows.
    const QSize natural(16, 8);
    const QSize shrunk(8, 4);
    const struct
    {
        BmpKind kind;
        const char *name;
    } kinds[] = {{BmpKind::Rgb24, "24-bit"}, {BmpKind::Palette8, "8-bit palette"}, {BmpKind::Rle8, "RLE8"}};
    for (const auto &kind : kinds) {
        const QByteArray whole = QuadrantBmp(kind.kind, natural);
        // With 0 pixel bytes only the size field changes, so the length of this header is where
        // the pixels start: 54 for 24-bit, 70 for the palette kinds.
        const int pixelStart = int(BmpHeader(kind.kind, natural, 0).size());
        // Pixel bytes at 16 x 8: 24-bit rows take 48 bytes with no padding, giving 384; 8-bit rows
        // 16, giving 128; RLE8 rows 6, giving 48.
        const int pixelBytes = int(whole.size()) - pixelStart;
        for (const QSize &size : {QSize(), shrunk}) {
            const char *at = size.isEmpty() ? "natural size" : "shrunk";
            QTest::addRow("%s whole, %s", kind.name, at) << Written(whole) << size << 0;
            // A cut at 0% keeps the headers and palette only; for RLE8 a cut at 50% keeps 70 + 24
            // bytes.
            for (int percent : {0, 10, 50, 90, 99}) {
                QTest::addRow("%s cut at %d%% of its pixels, %s", kind.name, percent, at)
                    << Written(whole.left(pixelStart + pixelBytes * percent / 100)) << size << 4;
            }
            // Dropping the last byte leaves the RLE end-of-bitmap code incomplete, and dropping
            // two removes it entirely; both must fail, unlike the end-of-line ending further down.
            QTest::addRow("%s without its last byte, %s", kind.name, at) << Written(whole.chopped(1)) << size << 4;
            QTest::addRow("%s without its last 2 bytes, %s", kind.name, at) << Written(whole.chopped(2)) << size << 4;
        }
    }

    // The last row stored is the top one: 6 pixels of 24 bits take 18 bytes and 2 of padding.
    const QByteArray padded = QuadrantBmp(BmpKind::Rgb24, QSize(6, 4));
    QTest::newRow("24-bit short of its last row's padding") << Written(padded.chopped(2)) << QSize() << 0;
    QTest::newRow("24-bit short of its padding and a byte") << Written(padded.chopped(3)) << QSize() << 4;
    const QByteArray runs = QuadrantBmp(BmpKind::Rle8, natural);
    // The last two bytes, the end-of-bitmap code, are replaced with end-of-line, so every row is
    // complete and the read succeeds.
    QTest::newRow("RLE8 ending after its last row, without end of bitmap")
        << Written(runs.chopped(2) + QByteArray("\0\0", 2)) << QSize() << 0;
    // Headers promising 32767 x 32767, 1,073,676,289 pixels, with no pixel bytes must fail as a
    // cut file.
    QTest::newRow("24-bit 32767 x 32767 header without pixels")
        << Written(BmpHeader(BmpKind::Rgb24, QSize(32767, 32767), 0)) << QSize(600, 600) << 4;
    QTest::newRow("RLE8 32767 x 32767 header without pixels")
        << Written(BmpHeader(BmpKind::Rle8, QSize(32767, 32767), 0)) << QSize(600, 600) << 4;
}

namespace {
// Reads file at size: with status 0 its four quadrants are red, green, blue and white
// (within tolerance), with any other status it gives that status and no pixels.
void ExpectWholeOrUnreadable(const QString &file, const QSize &size, int status, int tolerance)
{
    // status 0 expects the four colours of QuadrantBmp and of the JPEG fixtures, in quadrant
    // order.
    QImage pixels;
    QCOMPARE(StatusCode(Read(file, size, pixels)), status);
    if (status == 0)
        CompareQuadrants(pixels, {Red, Green, Blue, White}, tolerance);
    else
        QVERIFY(pixels.isNull());
}
}

// A file is whole or unreadable, whatever the size it is read at.
void TestDecoding::cutBmpIsUnreadable()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, status);

    // BMP is lossless, so the colours must be exact.
    ExpectWholeOrUnreadable(file, size, status, 0);
}

void TestDecoding::jpegIsWholeOnlyUpToItsEndMarker_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // empty: the natural size
    QTest::addColumn<int>("status");

    // 512 x 256: 32 x 16 is read at 1/8 from the first scans, 200 x 100 from all of them.
    const QByteArray progressive = FixtureBytes("jpeg-progressive-512.jpg");
    const QByteArray baseline = FixtureBytes("jpeg-baseline.jpg");
    // The explicit length keeps the embedded zero bytes; the trailer includes bytes that look like
    // the start of another JPEG, which must be ignored after the end marker.
    const QByteArray trailer("\0\0Trailing bytes of a phone's own\xFF\xD8\xFF", 37);
    // Its first scan, the DC values of every component, is all that a 1/8 read decodes.
    const qsizetype secondScan = progressive.indexOf("\xFF\xDA", progressive.indexOf("\xFF\xDA") + 2);
    // Each cut is read at a small size, a mid size and the natural size.
    const QList<QSize> progressiveSizes{QSize(32, 16), QSize(200, 100), QSize()};
    for (const QSize &size : progressiveSizes) {
        const QString at = size.isEmpty() ? QString("natural size") : QString("%1 wide").arg(size.width());
        // addRow formats like printf, so %% writes a literal percent sign.
        QTest::addRow("progressive cut at 30%%, %s", qPrintable(at))
            << Written(progressive.left(progressive.size() * 30 / 100)) << size << 4;
        QTest::addRow("progressive cut in its second scan, %s", qPrintable(at))
            << Written(progressive.left(secondScan + 20)) << size << 4;
        // Dropping the last two bytes removes the end marker; the picture must then be refused,
        // even at 32 x 16.
        QTest::addRow("progressive without its end marker, %s", qPrintable(at))
            << Written(progressive.chopped(2)) << size << 4;
        // Bytes after the end marker must not stop a read that would otherwise succeed.
        QTest::addRow("progressive with bytes after its end marker, %s", qPrintable(at))
            << Written(progressive + trailer) << size << 0;
    }
    for (const QSize &size : {QSize(16, 8), QSize()}) {
        const QString at = size.isEmpty() ? QString("natural size") : QString("%1 wide").arg(size.width());
        QTest::addRow("baseline without its end marker, %s", qPrintable(at))
            << Written(baseline.chopped(2)) << size << 4;
        QTest::addRow("baseline with bytes after its end marker, %s", qPrintable(at))
            << Written(baseline + trailer) << size << 0;
    }
}

void TestDecoding::jpegIsWholeOnlyUpToItsEndMarker()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, status);

    // A JPEG tolerance, as in decodesEveryVariant.
    ExpectWholeOrUnreadable(file, size, status, 12);
}

void TestDecoding::gifWithoutColourTableIsGrey_data()
{
    QTest::addColumn<int>("bits");
    // Indices per quadrant, in quadrant order.
    QTest::addColumn<QList<int>>("indices"); // for the quadrants; each shows as grey 0, 85, 170 and 255

    // With 2 bits index i is grey i * 255 / 3: 1 is 85 and 2 is 170.
    QTest::newRow("2 bits") << 2 << QList<int>{0, 1, 2, 3};
    // With 4 bits the divisor is 15: 5 is 85 and 10 is 170.
    QTest::newRow("4 bits") << 4 << QList<int>{0, 5, 10, 15};
    QTest::newRow("8 bits") << 8 << QList<int>{0, 85, 170, 255};
}

// Without a global or a local colour table, index i of a b-bit picture is grey i * 255 / (2^b - 1).
void TestDecoding::gifWithoutColourTableIsGrey()
{
    QFETCH(int, bits);
    QFETCH(QList<int>, indices);

    // Fills the 8 x 4 pixels row by row, each with the index of its quadrant.
    const QSize size(8, 4);
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            pixels += char(indices[QuadrantOf(x, y, size.width(), size.height())]);
    }
    QImage image;
    // An empty colour list gives a GIF without a global table, and no frame has a local one; the
    // frame is not interlaced.
    QCOMPARE(StatusCode(Read(Written(Gif(size, {}, false, bits, pixels)), {}, image)), 0);
    CompareQuadrants(image, {Grey(0), Grey(85), Grey(170), Grey(255)}, 0);
}

void TestDecoding::memoryRunningOutFailsTheRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

    // Each read allocates more than 100 MB at once, with a size its file gives.
    QTest::newRow("BMP held whole at 6000 x 6000")
        << Written(BmpHeader(BmpKind::Rle8, QSize(6000, 6000), 2) + QByteArray("\0\1", 2)) << QSize(6000, 6000);
    // Two colour entries, an interlaced frame of 121 million pixels and no indices, so the LZW
    // data holds only its end code.
    QTest::newRow("GIF with an interlaced frame of 11000 x 11000")
        << Written(Gif(QSize(11000, 11000), QByteArray(6, '\0'), true, 2, {})) << QSize(600, 600);
    // An interlaced PNG of 36 million pixels with only the start of its zlib stream.
    QTest::newRow("interlaced PNG of 6000 x 6000")
        << Written(InterlacedPngHeader(QSize(6000, 6000))) << QSize(600, 600);
    // 1125 x 1125 blocks per component and three components; the file ends at the first scan's
    // marker.
    QTest::newRow("JPEG of 9000 x 9000, a scan per component")
        << Written(GreyJpeg(QSize(9000, 9000), true, false)) << QSize(600, 600);
}

// Run again with IMBRIVO_LIMITED_READ set to "WIDTHxHEIGHT PATH", the test program reads that one
// picture with 64 MB of address space to spare, prints the status of the read and ends.
void TestDecoding::initMain()
{
    // On an ordinary run the variable is unset and the tests run as usual.
    const QByteArray read = qgetenv("IMBRIVO_LIMITED_READ");
    if (read.isEmpty())
        return;
    // The size is taken from before the first space and the path from after it, so a path may
    // itself hold spaces: "600x600 /tmp/a b/3" gives 600 x 600 and "/tmp/a b/3".
    const qsizetype space = read.indexOf(' ');
    const QList<QByteArray> sides = read.left(space).split('x');
    const QSize size(sides.value(0).toInt(), sides.value(1).toInt());

    // VmSize, in kilobytes, is the address space the process already uses on Linux.
    QFile status("/proc/self/status");
    qint64 kilobytes = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                kilobytes = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        }
    }
    // The address-space limit in bytes is the current size plus 64 MB: 123456 kB gives (123456 +
    // 65536) * 1024 = 193,527,808 bytes.
    const rlim_t limit = rlim_t(kilobytes + 64 * 1024) * 1024;
    const rlimit lowered{limit, limit};
    // Soft and hard limits are both lowered. If VmSize was not found or the limit cannot be set,
    // the child prints "no limit", which does not match the parent's expected output.
    if (kilobytes == 0 || setrlimit(RLIMIT_AS, &lowered) != 0) {
        std::puts("no limit");
        std::exit(1);
    }
    QImage pixels;
    // Prints the status and exits before QTEST_MAIN creates the application, so the child runs no
    // test.
    std::printf("status %d\n", StatusCode(Read(QString::fromLocal8Bit(read.mid(space + 1)), size, pixels)));
    std::exit(0);
}

// An allocation that fails is a read that fails, with the status "out of memory", never a crash.
void TestDecoding::memoryRunningOutFailsTheRead()
{
#ifdef IMBRIVO_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves more address space than the limit leaves");
#endif
    QFETCH(QString, file);
    QFETCH(QSize, size);

    // Runs this same test program as a child, so the lowered limit affects only the child.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Written gives absolute paths, so the child finds the file wherever it runs.
    environment.insert("IMBRIVO_LIMITED_READ", QString("%1x%2 %3").arg(size.width()).arg(size.height()).arg(file));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // A crash in the child makes the exit status CrashExit and fails the next check.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Status 7, which the comment above this test describes as out of memory.
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("status 7"));
}

void TestDecoding::sizeRuleWorksOnTheUprightSize()
{
    // Stored 32 x 64, upright 64 x 32: 600 wide is 300 high.
    const SourcePicture source = ReadSourcePicture(Decoding + "jpeg-exif6.jpg", 600, 0);
    // The zero leaves the height to the rule: 600 applied to the upright 64 x 32 gives 300, while
    // the stored 32 x 64 would have given 1200.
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
    // Every file in the decoding folder is read except those whose names start with "png-144".
    for (const QString &name : QDir(Decoding).entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith("png-144"))
            files << Decoding + name;
    }
    QByteArray outputs[2];
    for (int run = 0; run < 2; ++run) {
        QProcess digest;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each run fills freed and new memory with a different byte, 85 then 170.
        environment.insert("MALLOC_PERTURB_", run ? "170" : "85");
        digest.setProcessEnvironment(environment);
        // The digest program, whose path the build gives, reads every file passed to it and prints
        // its lines to standard output.
        digest.start(IMBRIVO_DECODE_DIGEST, files);
        QVERIFY(digest.waitForFinished(60000));
        QCOMPARE(digest.exitCode(), 0);
        outputs[run] = digest.readAllStandardOutput();
    }
    // Five lines per file; the count comes from the first run only.
    QCOMPARE(outputs[0].count('\n'), 5 * files.size()); // five sizes each
    const QList<QByteArray> first = outputs[0].split('\n');
    const QList<QByteArray> second = outputs[1].split('\n');
    // Line by line, so a failure points at the file and size that differed.
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(first[i], second[i]);
}

void TestDecoding::scaledReadsGiveLibjpegsPixels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("divisor");
    const QStringList files = QDir(Decoding).entryList({"jpeg-scans-*.jpg"}, QDir::Files, QDir::Name)
                              << "jpeg-progressive-512.jpg";
    for (const QString &file : files) {
        // Read at 1/2, 1/4 and 1/8 of the stored size, then shrunk by half.
        for (int divisor : {4, 8, 16, 32})
            QTest::addRow("%s / %d", qPrintable(file), divisor) << file << divisor;
    }
}

void TestDecoding::scaledReadsGiveLibjpegsPixels()
{
    QFETCH(QString, file);
    QFETCH(int, divisor);
    QImage images[2];
    // The same file is decoded twice, once for each Coefficients mode, and the two images must be
    // identical.
    const JpegDecoder::Coefficients ways[2] = {JpegDecoder::Coefficients::AsRead, JpegDecoder::Coefficients::All};
    for (int way = 0; way < 2; ++way) {
        // The decoder takes ownership of the opened file.
        FilePointer opened(std::fopen(QFile::encodeName(Decoding + file).constData(), "rb"));
        QVERIFY(opened);
        JpegDecoder decoder(std::move(opened), ways[way]);
        PictureHeader header;
        QCOMPARE(decoder.ReadHeader(header), GraphicsStatus::Ok);
        // At least one pixel on each side: 512 x 256 divided by 32 gives 16 x 8.
        PixelRows rows(QSize(qMax(1, header.stored.width() / divisor), qMax(1, header.stored.height() / divisor)));
        QCOMPARE(decoder.Decode(rows), GraphicsStatus::Ok);
        // Finish writes the rows into the image for this mode.
        QCOMPARE(rows.Finish(images[way]), GraphicsStatus::Ok);
    }
    QCOMPARE(images[0].size(), images[1].size());
    // Exact equality, with no tolerance.
    QVERIFY(images[0] == images[1]);
}

void TestDecoding::crashersReadWithoutCrashing()
{
    // Inputs that once crashed a decoder under the fuzzer: each read ends in a status, never a crash.
    const QDir crashers(Fixtures + "/crashers");
    for (const QString &name : crashers.entryList(QDir::Files, QDir::Name)) {
        // Each file is read at its natural size and at a small, odd size.
        for (const QSize &size : {QSize(), QSize(7, 5)}) {
            QImage pixels;
            const GraphicsStatus status = Read(crashers.filePath(name), size, pixels);
            // Pixels must be null exactly when the status is not Ok.
            QVERIFY2(pixels.isNull() == (status != GraphicsStatus::Ok), qPrintable(name));
        }
    }
}

void TestDecoding::wholePictureReadsShareOneBudget_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("overlay"); // read through the cache of borders and watermarks
    QTest::addColumn<bool>("heldWhole");
    QTest::newRow("progressive JPEG") << Fixtures + "/progressive.jpg" << false << true;
    QTest::newRow("JPEG with a scan per component") << Written(GreyJpeg(QSize(64, 48), true)) << false << true;
    QTest::newRow("interlaced PNG") << Fixtures + "/interlaced.png" << false << true;
    QTest::newRow("interlaced GIF") << Fixtures + "/interlaced.gif" << false << true;
    QTest::newRow("baseline JPEG") << Fixtures + "/gray.jpg" << false << false;
    QTest::newRow("JPEG with one scan") << Written(GreyJpeg(QSize(64, 48), false)) << false << false;
    QTest::newRow("plain PNG") << Fixtures + "/paletted.png" << false << false;
    QTest::newRow("plain PNG as an overlay") << Fixtures + "/paletted.png" << true << true;
    QTest::newRow("progressive JPEG as an overlay") << Fixtures + "/progressive.jpg" << true << true;
}

// Pictures read whole on every core at once would multiply the biggest of
// them: such a read waits while the budget is taken; a streamed read never does.
void TestDecoding::wholePictureReadsShareOneBudget()
{
    QFETCH(QString, file);
    QFETCH(bool, overlay);
    QFETCH(bool, heldWhole);
    // This thread holds the whole budget while the other thread reads; resetting the optional
    // releases it.
    std::optional<WholePictureMemory> othersHold(std::in_place, WholePictureMemory::Budget);
    // The read runs on the global thread pool, so it can wait without blocking this thread.
    QFuture<GraphicsStatus> read = QtConcurrent::run([file, overlay] {
        QImage pixels;
        // Overlay rows go through the picture cache; the others go through the plain Read used
        // elsewhere.
        return overlay ? PictureCache().Read(file).status : Read(file, {}, pixels);
    });
    if (heldWhole) {
        // After 300 ms a read held whole must still be waiting; releasing the budget then lets it
        // finish, and result() waits for it.
        QTest::qWait(300);
        QVERIFY2(!read.isFinished(), "read a picture whole beside a full budget");
        othersHold.reset();
    } else {
        // A streamed read must finish while the budget stays taken.
        QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 20000);
    }
    QCOMPARE(read.result(), GraphicsStatus::Ok);
}

// A border read whole holds its bitmap, and its decoder more inside that: a thread
// holding part of the budget takes more without waiting, even past the budget.
void TestDecoding::holdsNestWithinAThread()
{
    QFuture<void> nested = QtConcurrent::run([] {
        // The same thread takes the whole budget and then one more unit; if the inner hold waited,
        // the task would not finish within the 20 seconds below.
        const WholePictureMemory outer(WholePictureMemory::Budget);
        const WholePictureMemory inner(1);
    });
    QTRY_VERIFY_WITH_TIMEOUT(nested.isFinished(), 20000);
}

// clang-format off
void TestDecoding::cancelledReadStops_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("progressive JPEG") << Fixtures + "/progressive.jpg";
    QTest::newRow("interlaced PNG") << Fixtures + "/interlaced.png";
    QTest::newRow("interlaced GIF") << Fixtures + "/interlaced.gif";
    QTest::newRow("BMP") << Fixtures + "/rgb24.bmp";
}
// clang-format on

// A batch that stops cancels its reads: the file's next read fails, and the
// decode ends there with its own status, not as a broken picture.
void TestDecoding::cancelledReadStops()
{
    QFETCH(QString, path);
    Picture picture = Picture::Load(path);
    QCOMPARE(picture.Status(), GraphicsStatus::Ok);
    // The flag is set before the decode begins, so the decode sees the cancellation at its first
    // check.
    const std::atomic<bool> cancelled = true;
    QCOMPARE(picture.Decode(QSize(picture.Width(), picture.Height()), &cancelled), GraphicsStatus::Cancelled);
    // A cancelled decode leaves no pixels.
    QVERIFY(picture.Pixels().isNull());

    // A new Picture of the same file with a false flag reads Ok, so the Cancelled status above
    // came from the flag and not from the file.
    const std::atomic<bool> wanted = false;
    Picture again = Picture::Load(path);
    QCOMPARE(again.Decode(QSize(again.Width(), again.Height()), &wanted), GraphicsStatus::Ok);
}

namespace {
// The bytes this process has read from files so far.
qint64 BytesRead()
{
    // rchar in /proc/self/io counts the bytes this process has read through read calls, including
    // this read of the io file; -1 means it is unavailable.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        // The number after the six characters of "rchar:".
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
}

void TestDecoding::cancelledReadReadsNoFurther()
{
    QTemporaryDir dir;
    // Noise does not compress: the file is far bigger than what a read buffers.
    QImage noise(1200, 900, QImage::Format_RGB32);
    // A fixed seed makes the same file on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    }
    const QString path = dir.filePath("noise.png");
    QVERIFY(noise.save(path));
    const qint64 size = QFileInfo(path).size();

    Picture picture = Picture::Load(path);
    const std::atomic<bool> cancelled = true;
    const qint64 before = BytesRead();
    // 600 x 450 is half of each side of the 1200 x 900 file.
    QCOMPARE(picture.Decode(QSize(600, 450), &cancelled), GraphicsStatus::Cancelled);
    // A cancelled decode must read less than a tenth of the file.
    QVERIFY2(BytesRead() - before < size / 10, qPrintable(QString::number(BytesRead() - before)));

    Picture whole = Picture::Load(path);
    const qint64 start = BytesRead();
    QCOMPARE(whole.Decode(QSize(600, 450)), GraphicsStatus::Ok);
    // Without cancelling, the same read takes more than half the file, which shows that the
    // counter sees the decoder's reads.
    QVERIFY(BytesRead() - start > size / 2);
}

// Generates main, which calls TestDecoding::initMain before creating the application and running
// the tests.
QTEST_MAIN(TestDecoding)
#include "tst_decoding.moc"
