// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/metadata/MetadataCopy.h"

#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include <strings.h>

namespace {
// The segments' signatures, each with its terminating zero.
const QByteArray ExifSignature("Exif\0\0", 6);
const QByteArray XmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray PhotoshopSignature("Photoshop 3.0\0", 14);

// The XMP toolkit is not safe to start on several threads at once: Exiv2 starts it
// once, under this lock, and takes the lock around its own use of the toolkit.
std::mutex xmpToolkit;
// Our own calls into the XMP parser, one at a time whichever thread reads.
std::mutex xmpParser;

void LockXmpToolkit(void *data, bool lock)
{
    auto *mutex = static_cast<std::mutex *>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

// Exiv2's messages while this thread listens; Exiv2 has one handler for every thread.
thread_local QStringList *exiv2Messages = nullptr;

void KeepExiv2Message(int, const char *message)
{
    if (exiv2Messages)
        *exiv2Messages << QString::fromUtf8(message).trimmed();
}

// Collects Exiv2's messages on this thread while it lives.
class Exiv2Messages
{
public:
    Exiv2Messages() { exiv2Messages = &messages_; }
    ~Exiv2Messages() { exiv2Messages = nullptr; }
    Exiv2Messages(const Exiv2Messages &) = delete;
    Exiv2Messages &operator=(const Exiv2Messages &) = delete;

    const QStringList &Messages() const { return messages_; }

private:
    QStringList messages_;
};

void StartExiv2()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // Its messages would go to standard error from any thread: they are kept or dropped here.
        Exiv2::LogMsg::setHandler(KeepExiv2Message);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::XmpParser::initialize(LockXmpToolkit, &xmpToolkit);
    });
}

// Whether key is name itself or a part of it (an array item, a qualifier, a field of a struct).
bool IsOrUnder(const std::string &key, const char *name)
{
    const std::size_t length = std::strlen(name);
    return key.compare(0, length, name) == 0 &&
           (key.size() == length || key[length] == '[' || key[length] == '/' || key[length] == '.');
}

bool IsAnyOf(const std::string &key, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&key](const char *name) { return IsOrUnder(key, name); });
}

// The places --strip-gps removes.
bool IsExifPlace(const std::string &key)
{
    return key.compare(0, 13, "Exif.GPSInfo.") == 0 || key == "Exif.Image.GPSTag";
}

// A position in any namespace: cameras and drones write their own (drone-dji:GpsLatitude).
bool IsGpsProperty(const std::string &key)
{
    const std::size_t property = key.find('.', 4) + 1; // after "Xmp.prefix."
    return property > 0 && key.size() >= property + 3 && strncasecmp(key.c_str() + property, "gps", 3) == 0;
}

bool IsXmpPlace(const std::string &key)
{
    return IsGpsProperty(key) ||
           IsAnyOf(key, {"Xmp.photoshop.City", "Xmp.photoshop.State", "Xmp.photoshop.Country", "Xmp.iptc.Location",
                         "Xmp.iptc.CountryCode", "Xmp.iptcExt.LocationShown", "Xmp.iptcExt.LocationCreated"});
}

bool IsIptcPlace(const std::string &key)
{
    return IsAnyOf(key, {"Iptc.Application2.City", "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
                         "Iptc.Application2.CountryName", "Iptc.Application2.CountryCode",
                         "Iptc.Application2.LocationCode", "Iptc.Application2.LocationName"});
}

// The author and rights fields, which --keep-metadata copyright keeps.
bool IsExifCopyright(const std::string &key)
{
    return key == "Exif.Image.Artist" || key == "Exif.Image.Copyright";
}

bool IsXmpCopyright(const std::string &key)
{
    return IsAnyOf(key, {"Xmp.dc.creator", "Xmp.dc.rights"});
}

// With the record's character set and version, so that the fields read as they did.
bool IsIptcCopyright(const std::string &key)
{
    return key == "Iptc.Application2.Byline" || key == "Iptc.Application2.Copyright" ||
           key == "Iptc.Envelope.CharacterSet" || key == "Iptc.Application2.RecordVersion";
}

template <class Data>
void EraseIf(Data &data, const std::function<bool(const std::string &)> &unwanted)
{
    for (auto item = data.begin(); item != data.end();) {
        if (unwanted(item->key()))
            item = data.erase(item);
        else
            ++item;
    }
}

QString What(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what()).trimmed();
}

// Adds signature + bytes as a segment when it fits in one; else warns.
void AddSegment(OutputMetadata &output, int marker, const QByteArray &signature, const QByteArray &bytes,
                const QString &kind)
{
    if (signature.size() + bytes.size() > MaxJpegSegmentBytes) {
        output.warnings << QStringLiteral("%1 dropped: %2 bytes, more than one JPEG segment holds (%3)")
                               .arg(kind)
                               .arg(signature.size() + bytes.size())
                               .arg(MaxJpegSegmentBytes);
        return;
    }
    output.segments.append(JpegSegment{marker, signature + bytes});
    output.kept << kind.toLower();
}

void CopyExif(const QByteArray &block, const MetadataChoice &choice, const QSize &size, OutputMetadata &output)
{
    Exiv2::ExifData exif;
    Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
    try {
        order = Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(block.constData()),
                                          uint32_t(block.size()));
    } catch (const std::exception &error) {
        output.warnings << QStringLiteral("EXIF cannot be read: %1").arg(What(error));
        return;
    }
    if (order == Exiv2::invalidByteOrder) {
        output.warnings << QStringLiteral("EXIF cannot be read");
        return;
    }
    if (choice.keep == KeptMetadata::Copyright) {
        EraseIf(exif, [](const std::string &key) { return !IsExifCopyright(key); });
    } else {
        // The pixels are upright, the output's size and sRGB; no thumbnail shows the source.
        Exiv2::ExifThumb(exif).erase();
        EraseIf(exif, [](const std::string &key) {
            return key.compare(0, 15, "Exif.Thumbnail.") == 0 || key == "Exif.Image.InterColorProfile";
        });
        exif["Exif.Image.Orientation"] = uint16_t(1);
        exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
        for (const auto &[key, value] :
             {std::pair{"Exif.Image.ImageWidth", size.width()}, std::pair{"Exif.Image.ImageLength", size.height()}}) {
            if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
                exif[key] = uint32_t(value);
        }
        exif["Exif.Photo.ColorSpace"] = uint16_t(1);
        const auto index = exif.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex"));
        if (index != exif.end() && index->toString() != "R98")
            EraseIf(exif, [](const std::string &key) { return key.compare(0, 9, "Exif.Iop.") == 0; });
    }
    if (choice.stripPlaces)
        EraseIf(exif, IsExifPlace);
    if (exif.empty())
        return;
    Exiv2::Blob blob;
    const Exiv2Messages messages;
    try {
        Exiv2::ExifParser::encode(blob, order, exif);
    } catch (const std::exception &error) {
        output.warnings << QStringLiteral("EXIF cannot be written again: %1").arg(What(error));
        return;
    }
    // EXIF larger than a JPEG segment holds is cut by Exiv2, a tag at a time: dropped whole instead.
    if (!messages.Messages().filter(QStringLiteral("not encoded")).isEmpty()) {
        output.warnings
            << QStringLiteral("EXIF dropped: more than one JPEG segment holds (%1)").arg(MaxJpegSegmentBytes);
        return;
    }
    if (blob.empty())
        return;
    AddSegment(output, 0xE1, ExifSignature, QByteArray(reinterpret_cast<const char *>(blob.data()), int(blob.size())),
               QStringLiteral("EXIF"));
}

// Exiv2 registers every namespace a packet brings, for good, and looks each one up
// along a list: over a batch of pictures each with namespaces of its own, the copy
// would slow down without end. They are forgotten once the packet is written.
//
// The toolkit keeps them too, and gives a namespace whose prefix is taken the next
// free one of prefix_1_, prefix_2_, ... tried in turn: its table cannot be cleared but
// by starting it again, which it is once the namespaces it may have learnt since it
// started pass this many (a photo's packet brings a handful, none new after the first).
constexpr int MaxNewNamespaces = 2000;
int newNamespaces = 0; // under xmpParser

// The namespaces a packet declares that Exiv2 does not know already.
int NewNamespacesIn(const QByteArray &packet)
{
    static const QRegularExpression declaration(QStringLiteral(R"(xmlns:[^=\s]*\s*=\s*["']([^"']*)["'])"));
    int count = 0;
    for (auto match = declaration.globalMatch(QString::fromUtf8(packet)); match.hasNext();) {
        if (Exiv2::XmpProperties::prefix(match.next().captured(1).toStdString()).empty())
            ++count;
    }
    return count;
}

void RestartXmpToolkitWhenFull(const QByteArray &packet)
{
    const int learnt = NewNamespacesIn(packet);
    newNamespaces += learnt;
    if (newNamespaces <= MaxNewNamespaces)
        return;
    Exiv2::XmpParser::terminate();
    Exiv2::XmpParser::initialize(LockXmpToolkit, &xmpToolkit);
    newNamespaces = learnt;
}

class ForgetNamespaces
{
public:
    ForgetNamespaces() = default;
    ~ForgetNamespaces() { Exiv2::XmpProperties::unregisterNs(); }
    ForgetNamespaces(const ForgetNamespaces &) = delete;
    ForgetNamespaces &operator=(const ForgetNamespaces &) = delete;
};

void CopyXmp(const QByteArray &block, const MetadataChoice &choice, const QSize &size, OutputMetadata &output)
{
    std::string packet;
    try {
        const std::lock_guard<std::mutex> lock(xmpParser);
        RestartXmpToolkitWhenFull(block);
        const ForgetNamespaces forget;
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, block.toStdString()) != 0) {
            output.warnings << QStringLiteral("XMP cannot be read");
            return;
        }
        if (choice.keep == KeptMetadata::Copyright) {
            EraseIf(xmp, [](const std::string &key) { return !IsXmpCopyright(key); });
        } else {
            xmp["Xmp.tiff.Orientation"] = std::string("1");
            for (const auto &[key, value] :
                 {std::pair{"Xmp.exif.PixelXDimension", size.width()},
                  std::pair{"Xmp.exif.PixelYDimension", size.height()}, std::pair{"Xmp.tiff.ImageWidth", size.width()},
                  std::pair{"Xmp.tiff.ImageLength", size.height()}}) {
                if (xmp.findKey(Exiv2::XmpKey(key)) != xmp.end())
                    xmp[key] = std::to_string(value);
            }
            if (xmp.findKey(Exiv2::XmpKey("Xmp.exif.ColorSpace")) != xmp.end())
                xmp["Xmp.exif.ColorSpace"] = std::string("1");
            // The source's profile is not copied; the digests would vouch for EXIF values that changed.
            EraseIf(xmp, [](const std::string &key) {
                return IsAnyOf(key, {"Xmp.photoshop.ICCProfile", "Xmp.exif.NativeDigest", "Xmp.tiff.NativeDigest"});
            });
        }
        if (choice.stripPlaces)
            EraseIf(xmp, IsXmpPlace);
        if (xmp.empty())
            return;
        // Compact, and without padding: a packet edited in place is not what a batch output needs.
        if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat, 0) != 0) {
            output.warnings << QStringLiteral("XMP cannot be written again");
            return;
        }
    } catch (const std::exception &error) {
        output.warnings << QStringLiteral("XMP cannot be read: %1").arg(What(error));
        return;
    }
    AddSegment(output, 0xE1, XmpSignature, QByteArray::fromStdString(packet), QStringLiteral("XMP"));
}

void CopyIptc(const QByteArray &block, const MetadataChoice &choice, OutputMetadata &output)
{
    Exiv2::IptcData iptc;
    try {
        const Exiv2::byte *record = nullptr;
        uint32_t headerSize = 0;
        uint32_t dataSize = 0;
        const auto *data = reinterpret_cast<const Exiv2::byte *>(block.constData());
        const int found = Exiv2::Photoshop::locateIptcIrb(data, long(block.size()), &record, &headerSize, &dataSize);
        if (found == 3) // Photoshop's resources without an IPTC record
            return;
        if (found != 0 || !record || Exiv2::IptcParser::decode(iptc, record + headerSize, dataSize) != 0) {
            output.warnings << QStringLiteral("IPTC cannot be read");
            return;
        }
    } catch (const std::exception &error) {
        output.warnings << QStringLiteral("IPTC cannot be read: %1").arg(What(error));
        return;
    }
    if (choice.keep == KeptMetadata::Copyright)
        EraseIf(iptc, [](const std::string &key) { return !IsIptcCopyright(key); });
    if (choice.stripPlaces)
        EraseIf(iptc, IsIptcPlace);
    // Only the record's version and character set left: nothing worth a segment.
    const bool fields = std::any_of(iptc.begin(), iptc.end(), [](const Exiv2::Iptcdatum &datum) {
        return datum.key() != "Iptc.Envelope.CharacterSet" && datum.key() != "Iptc.Application2.RecordVersion";
    });
    if (!fields)
        return;
    QByteArray resources;
    try {
        const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
        resources = QByteArray(reinterpret_cast<const char *>(irb.pData_), int(irb.size_));
    } catch (const std::exception &error) {
        output.warnings << QStringLiteral("IPTC cannot be written again: %1").arg(What(error));
        return;
    }
    if (!resources.isEmpty())
        AddSegment(output, 0xED, PhotoshopSignature, resources, QStringLiteral("IPTC"));
}
}

QString KeptMetadataName(KeptMetadata keep)
{
    switch (keep) {
    case KeptMetadata::Copyright:
        return QStringLiteral("copyright");
    case KeptMetadata::All:
        return QStringLiteral("all");
    case KeptMetadata::None:
        break;
    }
    return QStringLiteral("none");
}

std::optional<KeptMetadata> KeptMetadataOf(const QString &name)
{
    for (const KeptMetadata keep : {KeptMetadata::None, KeptMetadata::Copyright, KeptMetadata::All}) {
        if (name == KeptMetadataName(keep))
            return keep;
    }
    return std::nullopt;
}

OutputMetadata CopyMetadata(const SourceMetadata &source, const MetadataChoice &choice, const QSize &output)
{
    OutputMetadata copied;
    if (choice.keep == KeptMetadata::None || source.IsEmpty())
        return copied;
    StartExiv2();
    for (const QString &dropped : source.dropped)
        copied.warnings << QStringLiteral("%1: not read").arg(dropped);
    if (!source.exif.isEmpty())
        CopyExif(source.exif, choice, output, copied);
    if (!source.xmp.isEmpty())
        CopyXmp(source.xmp, choice, output, copied);
    if (!source.photoshop.isEmpty())
        CopyIptc(source.photoshop, choice, copied);
    return copied;
}

QString MetadataLibraryVersion()
{
    return QString::fromStdString(Exiv2::versionString());
}
