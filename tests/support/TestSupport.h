// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the test programs: list handling, pictures made by the
// tests, pixel comparisons and reading a file back with a tool of its own.

#include <QColor>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QtEndian>

// Counts the times a widget is shown: the preview image is hidden at the start
// of every rebuild and shown again when it has a picture, so this counts rebuilds.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

// The texts of a list's entries, in list order.
inline QStringList Texts(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// Clicks the entry with that text, as the user does.
inline void ClickEntry(QListWidget &list, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(found.first()).center());
}

// A picture of one colour.
inline QImage Filled(int width, int height, const QColor &color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// Writes image to path in format; path is returned for chaining.
// Four quadrants of 32 x 24: red, green / blue, yellow; a wallpaper whose placement shows.
inline QImage Quadrants()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 32, 24, Qt::red);
    painter.fillRect(32, 0, 32, 24, Qt::green);
    painter.fillRect(0, 24, 32, 24, Qt::blue);
    painter.fillRect(32, 24, 32, 24, Qt::yellow);
    return picture;
}

inline QString WritePicture(const QString &path, const QImage &image, const QByteArray &format = "png")
{
    QImageWriter writer(path, format);
    writer.write(image);
    return path;
}

// Writes bytes to path; path is returned for chaining.
inline QString WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// True when each channel of pixel is within tolerance of expected.
inline bool Near(QRgb pixel, const QColor &expected, int tolerance = 24)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
           qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Compares two whole pictures: the same size, and no colour channel of any
// pixel further apart than tolerance. The text says where they first differ;
// empty when they match.
inline QString FuzzyImageDifference(const QImage &actual, const QImage &expected, int tolerance)
{
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineE = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x], q = lineE[x];
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance || qAbs(qAlpha(p) - qAlpha(q)) > tolerance) {
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor::fromRgba(p).name(QColor::HexArgb), QColor::fromRgba(q).name(QColor::HexArgb));
            }
        }
    }
    return QString();
}

#define QVERIFY_IMAGES_NEAR(actual, expected, tolerance)                                                               \
    do {                                                                                                               \
        const QString difference_ = FuzzyImageDifference((actual), (expected), (tolerance));                           \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                                                      \
    } while (false)

// The bounding box of the pixels that are clearly red.
inline QRect RedPixels(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

inline quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void AppendBigEndian(QByteArray &bytes, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char *>(&big), 4);
}

// Appends a PNG chunk with its length and CRC.
inline void AppendChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    AppendBigEndian(png, quint32(data.size()));
    png.append(type + data);
    AppendBigEndian(png, Crc32(type + data));
}

// A well-formed PNG of a few dozen bytes whose header claims width x height pixels.
inline QByteArray PngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

// What ImageMagick's identify says of path in format, such as "%m %w %h %Q".
inline QString Identify(const QString &format, const QString &path)
{
    QProcess identify;
    identify.start("identify", {"-format", format, path});
    identify.waitForFinished();
    return QString::fromUtf8(identify.readAllStandardOutput());
}
