// SPDX-License-Identifier: GPL-3.0-or-later
// imbrivo-batch's --keep-metadata, --strip-gps and --keep-dates, run as a user runs
// them, over pictures given known tags with Exiv2 here; outputs read back with Exiv2.
#include "cli/CommandLine.h"
#include "graphics/metadata/MetadataCopy.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// The program under test and the fixtures folder come from macros the build defines.
const QString Program = QStringLiteral(IMBRIVO_BATCH);
const QString Fixtures = QStringLiteral(IMBRIVO_FIXTURES_DIR);

// The same author and rights strings go into EXIF, XMP and IPTC, so one expected value checks all
// three families.
const std::string Author = "Ada Lens";
const std::string Rights = "(c) 2026 Ada Lens";

// A picture with detail in it, so that its JPEG is not trivial.
QImage Pattern(int width, int height)
{
    // Each channel is built from x and y, so neighbouring pixels differ. Pixel (10, 2) becomes
    // (70, 20, 20).
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 5 + x) % 256, (x * y) % 256));
    }
    return picture;
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which fails the comparisons that follow instead of
    // throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray JpegBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved at quality 90 into memory.
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

// The source's tags: the author and rights, places, and fields that only "all" keeps.
// With large, some 70,000 bytes more in tags of 3,800 bytes each: more than a JPEG
// segment holds, in tags small enough that Exiv2 writes them all.
Exiv2::ExifData SourceExif(int orientation, bool large = false)
{
    Exiv2::ExifData exif;
    exif["Exif.Image.Artist"] = Author;
    exif["Exif.Image.Copyright"] = Rights;
    exif["Exif.Image.Make"] = std::string("Imbrivo Test Camera");
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    exif["Exif.Image.DateTime"] = std::string("2021:07:05 08:00:00");
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2021:07:04 12:34:56");
    exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    // 65535 is the EXIF value for uncalibrated colour; the "all" test expects 1, sRGB, in the
    // output.
    exif["Exif.Photo.ColorSpace"] = uint16_t(65535);
    // An Interoperability tag, which the "all" output must no longer contain.
    exif["Exif.Iop.InteroperabilityIndex"] = std::string("R03");
    exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
    Exiv2::URationalValue latitude;
    // Degrees, minutes and seconds as rationals; the same value also serves as the longitude.
    latitude.read("48/1 51/1 30/1");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &latitude);
    // The list has 19 keys at 3,800 bytes each, 72,200 bytes in all. That is past the 65,533
    // payload bytes one JPEG segment can carry.
    if (large) {
        for (const char *key :
             {"Exif.Image.ImageDescription", "Exif.Image.Model", "Exif.Image.Software", "Exif.Image.HostComputer",
              "Exif.Image.DocumentName", "Exif.Image.PageName", "Exif.Image.TargetPrinter", "Exif.Image.InkNames",
              "Exif.Image.ImageHistory", "Exif.Image.SecurityClassification", "Exif.Image.UniqueCameraModel",
              "Exif.Image.CameraSerialNumber", "Exif.Photo.ImageUniqueID", "Exif.Photo.CameraOwnerName",
              "Exif.Photo.BodySerialNumber", "Exif.Photo.LensMake", "Exif.Photo.LensModel",
              "Exif.Photo.LensSerialNumber", "Exif.Photo.SpectralSensitivity"})
            exif[key] = std::string(3800, 'x');
    }
    // A small JPEG thumbnail; the "all" output must have no Exif.Thumbnail keys.
    const QByteArray thumbnail = JpegBytes(Pattern(16, 12));
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(thumbnail.constData()),
                                            long(thumbnail.size()));
    return exif;
}

void AddPlaceStruct(Exiv2::XmpData &xmp, const std::string &array)
{
    // The bag, then its first item as a struct, are added before the field inside the item, so the
    // path array[1]/iptcExt:City has containers to go into.
    Exiv2::XmpTextValue value;
    value.read("");
    value.setXmpArrayType(Exiv2::XmpValue::xaBag);
    xmp.add(Exiv2::XmpKey(array), &value);
    value.setXmpArrayType(Exiv2::XmpValue::xaNone);
    value.setXmpStruct();
    xmp.add(Exiv2::XmpKey(array + "[1]"), &value);
    xmp[array + "[1]/iptcExt:City"] = std::string("Paris");
}

Exiv2::XmpData SourceXmp(int orientation, const std::string &description = {})
{
    Exiv2::XmpData xmp;
    xmp["Xmp.dc.creator"] = Author; // a sequence, as Exiv2 knows
    // Language alternatives read back as lang="x-default" followed by the text.
    xmp["Xmp.dc.rights"] = Exiv2::LangAltValue("lang=x-default " + Rights);
    xmp["Xmp.dc.title"] = Exiv2::LangAltValue("lang=x-default Beach");
    xmp["Xmp.xmp.CreateDate"] = std::string("2021-07-04T12:34:56");
    xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
    xmp["Xmp.exif.PixelXDimension"] = std::string("4000");
    // These XMP positions match the GPS pattern in Places and so must go with --strip-gps.
    xmp["Xmp.exif.GPSLatitude"] = std::string("48,51.5N");
    xmp["Xmp.exif.GPSLongitude"] = std::string("2,17.6E");
    // A drone's own namespace for its position.
    Exiv2::XmpProperties::registerNs("http://www.dji.com/drone-dji/1.0/", "drone-dji");
    xmp["Xmp.drone-dji.GpsLatitude"] = std::string("48.8583");
    xmp["Xmp.photoshop.City"] = std::string("Paris");
    xmp["Xmp.photoshop.State"] = std::string("Île-de-France");
    xmp["Xmp.photoshop.Country"] = std::string("France");
    xmp["Xmp.iptc.Location"] = std::string("Left Bank");
    AddPlaceStruct(xmp, "Xmp.iptcExt.LocationShown");
    AddPlaceStruct(xmp, "Xmp.iptcExt.LocationCreated");
    // A description is added only when one is given; the oversized-XMP row passes a large one.
    if (!description.empty())
        xmp["Xmp.dc.description"] = Exiv2::LangAltValue("lang=x-default " + description);
    return xmp;
}

Exiv2::IptcData SourceIptc()
{
    Exiv2::IptcData iptc;
    iptc["Iptc.Envelope.CharacterSet"] = std::string("\x1b%G");
    iptc["Iptc.Application2.Byline"] = Author;
    iptc["Iptc.Application2.Copyright"] = Rights;
    iptc["Iptc.Application2.Caption"] = std::string("A beach");
    iptc["Iptc.Application2.DateCreated"] = std::string("2021-07-04");
    iptc["Iptc.Application2.City"] = std::string("Paris");
    iptc["Iptc.Application2.SubLocation"] = std::string("Left Bank");
    iptc["Iptc.Application2.ProvinceState"] = std::string("IDF");
    iptc["Iptc.Application2.CountryName"] = std::string("France");
    iptc["Iptc.Application2.CountryCode"] = std::string("FRA");
    return iptc;
}

// A JPEG of picture with EXIF, XMP, IPTC and an sRGB profile, written by Exiv2.
QString WriteTaggedJpeg(const QString &path, const QImage &picture, int orientation, bool profile = true)
{
    // A plain JPEG is written first; Exiv2 then opens that file and adds the metadata to it in
    // place.
    WriteBytes(path, JpegBytes(picture));
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // The existing metadata is read before it is replaced and written back.
    image->readMetadata();
    image->setExifData(SourceExif(orientation));
    image->setXmpData(SourceXmp(orientation));
    image->setIptcData(SourceIptc());
    // The sRGB profile is optional; the batch outputs must never carry one.
    if (profile) {
        const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
        Exiv2::DataBuf bytes(reinterpret_cast<const Exiv2::byte *>(icc.constData()), long(icc.size()));
        image->setIccProfile(bytes);
    }
    image->writeMetadata();
    return path;
}

QByteArray ExifBlob(const Exiv2::ExifData &exif)
{
    Exiv2::Blob blob;
    // The EXIF is encoded as little-endian TIFF-structured bytes, the form an eXIf chunk holds.
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char *>(blob.data()), int(blob.size()));
}

QByteArray XmpPacket(const Exiv2::XmpData &xmp)
{
    std::string packet;
    Exiv2::XmpParser::encode(packet, xmp);
    return QByteArray::fromStdString(packet);
}

// A PNG with an eXIf chunk and an iTXt XMP chunk after its header, as PNG writers put them.
QString WriteTaggedPng(const QString &path, const QImage &picture, const QByteArray &exif, const QByteArray &xmp)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // 8 signature bytes, plus 8 for the header chunk's length and type, 13 of its data and 4 of
    // CRC, gives 33: the offset just after the header chunk.
    const int afterHeader = 8 + 8 + 13 + 4;
    QByteArray chunks;
    if (!exif.isEmpty())
        AppendChunk(chunks, "eXIf", exif);
    if (!xmp.isEmpty())
        AppendChunk(chunks, "iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp);
    png.insert(afterHeader, chunks);
    return WriteBytes(path, png);
}

struct Metadata
{
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

Metadata ReadBack(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    return {image->exifData(), image->xmpData(), image->iptcData()};
}

template <class Data>
QString Value(const Data &data, const char *key)
{
    // The first datum with the key is used. "(absent)" lets a missing tag show up as text in a
    // failed comparison.
    for (const auto &datum : data) {
        if (datum.key() == key)
            return QString::fromStdString(datum.toString());
    }
    return QStringLiteral("(absent)");
}

template <class Data>
QStringList Keys(const Data &data)
{
    QStringList keys;
    for (const auto &datum : data)
        keys << QString::fromStdString(datum.key());
    return keys;
}

QStringList Places(const Metadata &metadata)
{
    QStringList places;
    // Keys from all three families are gathered. The pattern takes the GPS directory and its
    // pointer, any XMP property starting with GPS in any letter case, and the city, state, country
    // and location fields.
    for (const QString &key : Keys(metadata.exif) + Keys(metadata.xmp) + Keys(metadata.iptc)) {
        static const QRegularExpression place(
            "^(Exif\\.GPSInfo\\.|Exif\\.Image\\.GPSTag|Xmp\\.[^.]+\\.[Gg][Pp][Ss]|Xmp\\.photoshop\\.(City|State|"
            "Country)|"
            "Xmp\\.iptc\\.Location|Xmp\\.iptcExt\\.Location|Iptc\\.Application2\\.(City|SubLocation|ProvinceState|"
            "CountryName|CountryCode))");
        if (place.match(key).hasMatch())
            places << key;
    }
    return places;
}

// The markers of a JPEG file up to its first scan.
QList<int> Markers(const QByteArray &jpeg)
{
    QList<int> markers;
    // Reading starts after the two SOI bytes. Each step skips the 2 marker bytes plus the
    // big-endian length, which counts its own two bytes: an APP0 of length 16 at offset 2 leads to
    // offset 20. The loop stops at a non-0xFF byte, at the end of the data, or at the scan.
    for (int at = 2; at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF;) {
        const int marker = quint8(jpeg[at + 1]);
        markers << marker;
        // Scan data has no length field, so listing ends at the SOS marker.
        if (marker == 0xDA)
            break;
        at += 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
    }
    return markers;
}

struct Run
{
    int exitCode = -1;
    QByteArray err;
    QList<QJsonObject> report;
};

Run RunBatch(const QStringList &arguments)
{
    QProcess process;
    // "--report -" makes the program print its JSON report on standard output, one object per
    // line.
    process.start(Program, arguments + QStringList{"--report", "-"});
    process.waitForFinished(60000);
    // A crash or a process still running after 60 s gives exit code -1, so QCOMPARE against 0
    // fails.
    Run run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError(), {}};
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.report << QJsonDocument::fromJson(line).object();
    }
    return run;
}

QJsonObject Entry(const Run &run, int index = 0)
{
    int seen = 0;
    for (const QJsonObject &line : run.report) {
        // The index-th "entry" line is returned; when there is none, an empty object makes the
        // field checks fail without crashing.
        if (line["type"] == "entry" && seen++ == index)
            return line;
    }
    return {};
}

QStringList Texts(const QJsonValue &array)
{
    QStringList texts;
    // A value that is not an array gives an empty list.
    for (const QJsonValue &value : array.toArray())
        texts << value.toString();
    return texts;
}
}

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestMetadata : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void everyModeAndSource_data();
    void everyModeAndSource();
    void orientationSixComesOutUpright();
    void bytesWrittenByHand_data();
    void bytesWrittenByHand();
    void tooLargeOrUnreadableIsAWarning_data();
    void tooLargeOrUnreadableIsAWarning();
    void extendedXmpIsAWarning();
    void withoutTheOptionsTheBytesAreTheWindows();
    void keepDatesToTheNanosecond();
    void reportHeaderRecordsTheChoice();
    void copyOnSeveralThreads();
};

// clang-format off
void TestMetadata::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("dates");

    QTest::newRow("default") << QStringList{"a.jpg"} << "" << "none" << false << false;
    QTest::newRow("all") << QStringList{"--keep-metadata", "all", "a.jpg"} << "" << "all" << false << false;
    QTest::newRow("copyright, gps, dates") << QStringList{"--keep-metadata=copyright", "--strip-gps", "--keep-dates",
                                                          "a.jpg"} << "" << "copyright" << true << true;
    // When --keep-metadata is repeated, the last value wins.
    QTest::newRow("last one counts") << QStringList{"--keep-metadata", "all", "--keep-metadata", "none", "a.jpg"}
                                     << "" << "none" << false << false;
    QTest::newRow("unknown") << QStringList{"--keep-metadata", "exif", "a.jpg"}
                             << "--keep-metadata: 'exif' is none of none, copyright and all" << "" << false << false;
    QTest::newRow("missing") << QStringList{"a.jpg", "--keep-metadata"} << "Missing value after '--keep-metadata'"
                             << "" << false << false;
}
// clang-format on

void TestMetadata::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The program name is prepended as argv[0], as a shell would pass it.
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{"imbrivo-batch"} + arguments);
    if (!error.isEmpty()) {
        // Only a substring of the error is required, and the full message is printed on failure.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        return;
    }
    QCOMPARE(parsed.error, QString());
    // QTEST compares against the row's column of the same name.
    QTEST(KeptMetadataName(parsed.command.metadata.keep), "keep");
    QTEST(parsed.command.metadata.stripPlaces, "strip");
    QTEST(parsed.command.keepDates, "dates");
}

void TestMetadata::everyModeAndSource_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<bool>("strip");

    // Four formats by three modes by two strip settings gives 24 rows.
    for (const char *format : {"jpeg", "png", "bmp", "gif"}) {
        for (const char *keep : {"none", "copyright", "all"}) {
            for (const bool strip : {false, true}) {
                QTest::addRow("%s %s%s", format, keep, strip ? " --strip-gps" : "")
                    << QString::fromLatin1(format) << QString::fromLatin1(keep) << strip;
            }
        }
    }
}

void TestMetadata::everyModeAndSource()
{
    QFETCH(QString, format);
    QFETCH(QString, keep);
    QFETCH(bool, strip);

    QTemporaryDir dir;
    const QImage picture = Pattern(120, 90);
    QString source;
    // The JPEG carries all three families, the PNG gets the same EXIF and XMP in its own chunks,
    // the BMP carries nothing, and the GIF fixture carries nothing either.
    if (format == "jpeg")
        source = WriteTaggedJpeg(dir.filePath("a.jpg"), picture, 1);
    else if (format == "png")
        source = WriteTaggedPng(dir.filePath("a.png"), picture, ExifBlob(SourceExif(1)), XmpPacket(SourceXmp(1)));
    else if (format == "bmp")
        source = WritePicture(dir.filePath("a.bmp"), picture, "bmp");
    else
        source = Fixtures + "/interlaced.gif";

    // Half of the 120-wide source, written into a folder the run creates.
    QStringList arguments{"-w", "60", "-o", dir.filePath("out"), "--mkdir", "--keep-metadata", keep, source};
    if (strip)
        arguments << "--strip-gps";
    const Run run = RunBatch(arguments);
    QCOMPARE(run.exitCode, 0);
    // QZPic0000.jpg is the name of the first output.
    const QString output = dir.filePath("out/QZPic0000.jpg");
    const QImage written(output);
    QCOMPARE(written.width(), 60);
    const Metadata out = ReadBack(output);

    // Which kinds each source carries: the PNG no IPTC, GIF and BMP nothing.
    QStringList carried;
    if (format == "jpeg")
        carried = QStringList{"exif", "xmp", "iptc"};
    else if (format == "png")
        carried = QStringList{"exif", "xmp"};
    // In "none" mode no kind is kept, whatever the source carries.
    const QStringList expectedKinds = keep == "none" ? QStringList() : carried;
    const QJsonObject entry = Entry(run);
    QCOMPARE(Texts(entry["metadata_kept"]), expectedKinds);
    // The reported mode falls to "none" when nothing was kept, so a BMP run with "all" reports
    // "none".
    QCOMPARE(entry["metadata"].toString(), expectedKinds.isEmpty() ? QString("none") : keep);
    QCOMPARE(entry["gps_stripped"].toBool(), strip);
    QCOMPARE(Texts(entry["warnings"]), QStringList());
    // The source's colour profile is never copied; nothing but what was asked for is written.
    QVERIFY(!Markers(Bytes(output)).contains(0xE2));
    QCOMPARE(Markers(Bytes(output)).count(0xE1), int(expectedKinds.contains("exif")) + expectedKinds.contains("xmp"));
    QCOMPARE(Markers(Bytes(output)).count(0xED), int(expectedKinds.contains("iptc")));

    if (expectedKinds.isEmpty()) {
        // With nothing kept, all three families must read back empty.
        QVERIFY(out.exif.empty() && out.xmp.empty() && out.iptc.empty());
        return;
    }
    const QString author = QString::fromStdString(Author);
    const QString rights = QString::fromStdString(Rights);
    // The author and rights, whatever is kept.
    QCOMPARE(Value(out.exif, "Exif.Image.Artist"), author);
    QCOMPARE(Value(out.exif, "Exif.Image.Copyright"), rights);
    QCOMPARE(Value(out.xmp, "Xmp.dc.creator"), author);
    QCOMPARE(Value(out.xmp, "Xmp.dc.rights"), "lang=\"x-default\" " + rights);
    if (carried.contains("iptc")) {
        QCOMPARE(Value(out.iptc, "Iptc.Application2.Byline"), author);
        QCOMPARE(Value(out.iptc, "Iptc.Application2.Copyright"), rights);
    }

    if (keep == "copyright") {
        QCOMPARE(Keys(out.exif), (QStringList{"Exif.Image.Artist", "Exif.Image.Copyright"}));
        QCOMPARE(Keys(out.xmp), (QStringList{"Xmp.dc.creator", "Xmp.dc.rights"}));
        if (carried.contains("iptc")) {
            QCOMPARE(Keys(out.iptc), (QStringList{"Iptc.Envelope.CharacterSet", "Iptc.Application2.Byline",
                                                  "Iptc.Application2.Copyright"}));
        }
        return;
    }

    // All: the fields as they were, made true of the output.
    QCOMPARE(Value(out.exif, "Exif.Image.Make"), QString("Imbrivo Test Camera"));
    QCOMPARE(Value(out.exif, "Exif.Image.DateTime"), QString("2021:07:05 08:00:00"));
    QCOMPARE(Value(out.exif, "Exif.Photo.DateTimeOriginal"), QString("2021:07:04 12:34:56"));
    // The orientation reads 1 because the output is written upright.
    QCOMPARE(Value(out.exif, "Exif.Image.Orientation"), QString("1"));
    // The dimensions are rewritten to the size of the output, not the 4000 x 3000 in the source.
    QCOMPARE(Value(out.exif, "Exif.Photo.PixelXDimension"), QString::number(written.width()));
    QCOMPARE(Value(out.exif, "Exif.Photo.PixelYDimension"), QString::number(written.height()));
    QCOMPARE(Value(out.exif, "Exif.Photo.ColorSpace"), QString("1"));
    QCOMPARE(Value(out.exif, "Exif.Iop.InteroperabilityIndex"), QString("(absent)"));
    // A failure here prints every EXIF key kept.
    QVERIFY2(Keys(out.exif).filter("Exif.Thumbnail.").isEmpty(), qPrintable(Keys(out.exif).join(' ')));
    QCOMPARE(Value(out.xmp, "Xmp.tiff.Orientation"), QString("1"));
    QCOMPARE(Value(out.xmp, "Xmp.exif.PixelXDimension"), QString::number(written.width()));
    QCOMPARE(Value(out.xmp, "Xmp.dc.title"), QString("lang=\"x-default\" Beach"));
    QCOMPARE(Value(out.xmp, "Xmp.xmp.CreateDate"), QString("2021-07-04T12:34:56"));
    if (carried.contains("iptc")) {
        QCOMPARE(Value(out.iptc, "Iptc.Application2.Caption"), QString("A beach"));
        QCOMPARE(Value(out.iptc, "Iptc.Application2.DateCreated"), QString("2021-07-04"));
    }
    if (strip) {
        // --strip-gps removes every place key in all three families.
        QCOMPARE(Places(out), QStringList());
    } else {
        QCOMPARE(Value(out.exif, "Exif.GPSInfo.GPSLatitude"), QString("48/1 51/1 30/1"));
        QCOMPARE(Value(out.xmp, "Xmp.photoshop.City"), QString("Paris"));
        // The property in its own registered namespace survives too.
        QCOMPARE(Value(out.xmp, "Xmp.drone-dji.GpsLatitude"), QString("48.8583"));
        QCOMPARE(Value(out.xmp, "Xmp.iptcExt.LocationShown[1]/iptcExt:City"), QString("Paris"));
        QCOMPARE(Value(out.xmp, "Xmp.iptcExt.LocationCreated[1]/iptcExt:City"), QString("Paris"));
        if (carried.contains("iptc"))
            QCOMPARE(Value(out.iptc, "Iptc.Application2.City"), QString("Paris"));
    }
}

void TestMetadata::orientationSixComesOutUpright()
{
    QTemporaryDir dir;
    // Stored on its side: red on the left, blue on the right; upright, red is at the top.
    QImage stored(80, 40, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    }
    // Written with orientation 6 and no colour profile.
    const QString source = WriteTaggedJpeg(dir.filePath("side.jpg"), stored, 6, false);
    const Run run = RunBatch({"-w", "40", "-o", dir.path(), "--keep-metadata", "all", source});
    QCOMPARE(run.exitCode, 0);
    const QString output = dir.filePath("QZPic0000.jpg");

    const Metadata out = ReadBack(output);
    QCOMPARE(Value(out.exif, "Exif.Image.Orientation"), QString("1"));
    QCOMPARE(Value(out.xmp, "Xmp.tiff.Orientation"), QString("1"));
    // The upright size is 40 wide, matching -w, and 80 high.
    QCOMPARE(Value(out.exif, "Exif.Photo.PixelXDimension"), QString("40"));
    QCOMPARE(Value(out.exif, "Exif.Photo.PixelYDimension"), QString("80"));
    // Qt's reader turns a picture as its tags say: the output needs no turn.
    for (const bool turn : {false, true}) {
        QImageReader reader(output);
        reader.setAutoTransform(turn);
        const QImage shown = reader.read();
        QCOMPARE(shown.size(), QSize(40, 80));
        // Upright, (20, 10) lies in the red top half and (20, 70) in the blue bottom half.
        QVERIFY(Near(shown.pixel(20, 10), Qt::red));
        QVERIFY(Near(shown.pixel(20, 70), Qt::blue));
    }
    // ImageMagick reads the tag as upright too.
    QCOMPARE(Identify("%[orientation] %w %h", output), QString("TopLeft 40 80"));
}

// The fixtures made byte by byte (make_metadata_fixtures.py), which seed the fuzz target:
// read as Exiv2 would not write them, orientation 6 and a GPS IFD of their own.
void TestMetadata::bytesWrittenByHand_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("strip");
    // Two fixtures by two strip settings gives four rows.
    for (const char *fixture : {"tagged.jpg", "tagged.png"}) {
        for (const bool strip : {false, true})
            QTest::addRow("%s%s", fixture, strip ? " --strip-gps" : "") << QString::fromLatin1(fixture) << strip;
    }
}

void TestMetadata::bytesWrittenByHand()
{
    QFETCH(QString, fixture);
    QFETCH(bool, strip);
    QTemporaryDir dir;
    QStringList arguments{"-w", "20", "-o", dir.path(), "--keep-metadata", "all", Fixtures + "/metadata/" + fixture};
    if (strip)
        arguments << "--strip-gps";
    const Run run = RunBatch(arguments);
    QCOMPARE(run.exitCode, 0);
    // A fixture that reads cleanly must give no warning.
    QCOMPARE(Texts(Entry(run)["warnings"]), QStringList());
    const Metadata out = ReadBack(dir.filePath("QZPic0000.jpg"));
    QCOMPARE(Value(out.exif, "Exif.Image.Artist"), QString("Ada Lens"));
    QCOMPARE(Value(out.exif, "Exif.Image.Orientation"), QString("1"));
    QCOMPARE(Value(out.xmp, "Xmp.tiff.Orientation"), QString("1"));
    QCOMPARE(Value(out.xmp, "Xmp.dc.creator"), QString("Ada Lens"));
    // Stored on its side, 60 x 40 and 4 x 4: upright 20 wide.
    QCOMPARE(QImage(dir.filePath("QZPic0000.jpg")).width(), 20);
    if (fixture.endsWith(".jpg")) {
        // The JPEG's 60 x 40 on its side is 40 x 60 upright, so 20 wide gives 30 high.
        QCOMPARE(QImage(dir.filePath("QZPic0000.jpg")).height(), 30);
        QCOMPARE(Value(out.iptc, "Iptc.Application2.Byline"), QString("Ada Lens"));
    }
    if (strip) {
        QCOMPARE(Places(out), QStringList());
    } else {
        QCOMPARE(Value(out.exif, "Exif.GPSInfo.GPSLatitude"), QString("48/1 51/1 30/1"));
        QCOMPARE(Value(out.xmp, "Xmp.photoshop.City"), QString("Paris"));
        // The key is read back under the Iptc4xmpExt prefix the fixture uses.
        QCOMPARE(Value(out.xmp, "Xmp.iptcExt.LocationShown[1]/Iptc4xmpExt:City"), QString("Paris"));
        if (fixture.endsWith(".jpg"))
            QCOMPARE(Value(out.iptc, "Iptc.Application2.City"), QString("Paris"));
    }
}

void TestMetadata::tooLargeOrUnreadableIsAWarning_data()
{
    QTest::addColumn<QByteArray>("exif");
    QTest::addColumn<QByteArray>("xmp");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("warning");

    // 70,000 bytes of description push the XMP packet past one segment.
    const std::string large(70000, 'x');
    // In each row one kind fails and the other is still kept.
    QTest::newRow("EXIF over a segment") << ExifBlob(SourceExif(1, true)) << XmpPacket(SourceXmp(1))
                                         << QStringList{"xmp"} << "EXIF dropped: ";
    QTest::newRow("XMP over a segment") << ExifBlob(SourceExif(1)) << XmpPacket(SourceXmp(1, large))
                                        << QStringList{"exif"} << "XMP dropped: ";
    QTest::newRow("XMP that does not read") << ExifBlob(SourceExif(1)) << QByteArray("<x:xmpmeta><rdf:RDF>cut")
                                            << QStringList{"exif"} << "XMP cannot be read";
    // A big-endian TIFF header whose first directory offset points far beyond its 8 bytes.
    QTest::newRow("EXIF that does not read") << QByteArray("MM\0\x2a\xff\xff\xff\xff", 8) << XmpPacket(SourceXmp(1))
                                             << QStringList{"xmp"} << "EXIF cannot be read";
}

void TestMetadata::tooLargeOrUnreadableIsAWarning()
{
    QFETCH(QByteArray, exif);
    QFETCH(QByteArray, xmp);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    // A PNG source lets the EXIF and XMP bytes be anything at all.
    const QString source = WriteTaggedPng(dir.filePath("a.png"), Pattern(64, 48), exif, xmp);
    const Run run = RunBatch({"-w", "32", "-o", dir.path(), "--keep-metadata", "all", source});
    // A warning is no error: the picture is written and the run succeeds.
    QCOMPARE(run.exitCode, 0);
    const QJsonObject entry = Entry(run);
    QCOMPARE(entry["status"].toString(), QString("ok"));
    QCOMPARE(Texts(entry["errors"]), QStringList());
    QTEST(Texts(entry["metadata_kept"]), "kept");
    QCOMPARE(Texts(entry["warnings"]).size(), 1);
    QVERIFY2(Texts(entry["warnings"]).first().startsWith(warning), qPrintable(Texts(entry["warnings"]).first()));
    // The same warning goes to standard error, prefixed with the program and the source path.
    QVERIFY2(run.err.contains("imbrivo-batch: warning: " + QFile::encodeName(source) + ": " + warning.toUtf8()),
             run.err.constData());
    // The picture is still written at the requested width.
    QVERIFY(QImage(dir.filePath("QZPic0000.jpg")).width() == 32);
}

void TestMetadata::extendedXmpIsAWarning()
{
    // A packet too large for one segment goes on in segments of its own, which are
    // not read: the main packet is kept, and the report says what was left out.
    QTemporaryDir dir;
    const QString source = WriteTaggedJpeg(dir.filePath("a.jpg"), Pattern(64, 48), 1, false);
    // The 35-byte signature with its null, a 32-byte identifier, the full length 16 and the offset
    // 0 as 4-byte big-endian numbers, then 16 bytes of data.
    QByteArray extension = QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + QByteArray(32, 'A') +
                           QByteArray("\0\0\0\x10\0\0\0\0", 8) + QByteArray(16, 'x');
    QByteArray jpeg = Bytes(source);
    // The segment goes in right after SOI as an APP1. Its length counts the payload plus the 2
    // length bytes, high byte first.
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char((extension.size() + 2) >> 8) + char((extension.size() + 2) & 0xFF) +
                       extension);
    WriteBytes(source, jpeg);
    const Run run = RunBatch({"-w", "32", "-o", dir.path(), "--keep-metadata", "all", source});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject entry = Entry(run);
    QVERIFY(Texts(entry["metadata_kept"]).contains("xmp"));
    QCOMPARE(Texts(entry["warnings"]), QStringList{"XMP: its extension in further segments: not read"});
}

void TestMetadata::withoutTheOptionsTheBytesAreTheWindows()
{
    QTemporaryDir dir;
    const QImage picture = Pattern(160, 120);
    const QString plain = WriteBytes(dir.filePath("plain.jpg"), JpegBytes(picture));
    const QString tagged = WriteTaggedJpeg(dir.filePath("tagged.jpg"), picture, 1, false);
    // The two inputs really differ, so equal outputs below mean the tags were dropped.
    QVERIFY(Bytes(plain) != Bytes(tagged));

    const QList<QStringList> runs{
        {plain},
        {tagged},
        {"--keep-metadata", "none", "--strip-gps", tagged},
        {"--keep-dates", tagged},
    };
    QList<QByteArray> outputs;
    for (int index = 0; index < runs.size(); ++index) {
        const QString folder = dir.filePath(QString::number(index));
        QCOMPARE(RunBatch(QStringList{"-w", "100", "-o", folder, "--mkdir"} + runs[index]).exitCode, 0);
        outputs << Bytes(folder + "/QZPic0000.jpg");
        QVERIFY(!outputs.last().isEmpty());
        // Plain input, tagged input, "none" with stripping, and kept dates must all give the same
        // bytes as the first run.
        QCOMPARE(outputs.last(), outputs.first());
    }
    // A JFIF header and nothing else before the tables.
    QCOMPARE(Markers(outputs.first()).first(), 0xE0);
    QVERIFY(!Markers(outputs.first()).contains(0xE1));
}

void TestMetadata::keepDatesToTheNanosecond()
{
    QTemporaryDir dir;
    const QString source = WritePicture(dir.filePath("a.png"), Pattern(40, 30));
    // Access time first, then modification time; the output should carry 1234567890 s and
    // 123456789 ns.
    const timespec times[2] = {{1600000000, 5}, {1234567890, 123456789}};
    // utimensat with AT_FDCWD sets both times of the path, nanoseconds included.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);

    for (const bool keep : {true, false}) {
        const QString folder = dir.filePath(keep ? "kept" : "now");
        QStringList arguments{"-o", folder, "--mkdir", source};
        if (keep)
            arguments << "--keep-dates";
        QCOMPARE(RunBatch(arguments).exitCode, 0);
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(folder + "/QZPic0000.jpg").constData(), &status), 0);
        if (keep) {
            QCOMPARE(qint64(status.st_mtim.tv_sec), qint64(1234567890));
            QCOMPARE(qint64(status.st_mtim.tv_nsec), qint64(123456789));
        } else {
            // Without the option the modification time is when the output was written, later than
            // the one set on the source.
            QVERIFY(status.st_mtim.tv_sec > 1234567890);
        }
    }
}

void TestMetadata::reportHeaderRecordsTheChoice()
{
    QTemporaryDir dir;
    const QString source = WritePicture(dir.filePath("a.png"), Pattern(40, 30));
    QList<QJsonObject> headers;
    for (const QStringList &options : QList<QStringList>{
             {}, {"--keep-metadata", "none", "--keep-dates"}, {"--keep-metadata", "all", "--strip-gps"}}) {
        const Run run = RunBatch(QStringList{"-o", dir.path(), source} + options);
        QCOMPARE(run.exitCode, 0);
        // The first report line is the header with settings and library versions.
        headers << run.report.first();
    }
    const QJsonObject settings = headers[2]["settings"].toObject();
    QCOMPARE(settings["keep_metadata"].toString(), QString("all"));
    QCOMPARE(settings["strip_gps"].toBool(), true);
    QCOMPARE(settings["keep_dates"].toBool(), false);
    QCOMPARE(headers[1]["settings"].toObject()["keep_dates"].toBool(), true);
    QCOMPARE(headers[0]["libraries"].toObject()["Exiv2"].toString(), MetadataLibraryVersion());
    // Dates and "none" change no byte of the outputs; keeping metadata does.
    QCOMPARE(headers[1]["settings_sha256"], headers[0]["settings_sha256"]);
    QVERIFY(headers[2]["settings_sha256"] != headers[0]["settings_sha256"]);
}

void TestMetadata::copyOnSeveralThreads()
{
    // The XMP toolkit is started once, whichever thread comes first.
    SourceMetadata source;
    source.exif = ExifBlob(SourceExif(6));
    source.xmp = XmpPacket(SourceXmp(6));
    // 64 copies from the same source run in parallel; the source is only read.
    const QList<int> runs(64, 0);
    const QList<QStringList> kept = QtConcurrent::blockingMapped(runs, [&source](int) {
        return CopyMetadata(source, MetadataChoice{KeptMetadata::All, true}, QSize(10, 20)).kept;
    });
    for (const QStringList &kinds : kept)
        QCOMPARE(kinds, (QStringList{"exif", "xmp"}));
}

// QTEST_MAIN provides main(), which creates the application object and runs every slot of
// TestMetadata.
QTEST_MAIN(TestMetadata)
#include "tst_metadata.moc"
