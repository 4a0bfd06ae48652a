// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the border pictures that ship in bk/. Each is stretched over the whole
// composed picture, so it is drawn on a 4:3 sheet with a transparent middle.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
// 800 by 600 is 4:3. The sheet is stretched over the composed picture like any border.
constexpr int SheetWidth = 800;
constexpr int SheetHeight = 600;

// Premultiplied ARGB filled with transparency: whatever a drawing leaves untouched stays
// see-through in the saved PNG.
QImage EmptySheet()
{
    QImage sheet(SheetWidth, SheetHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    return sheet;
}

// A plain white mat with a fine grey edge towards the picture.
void DrawWhiteFrame(QPainter &p)
{
    // The mat is 40 pixels wide on every side, leaving a 720 by 520 opening at (40, 40).
    const QRectF inner(40, 40, SheetWidth - 80, SheetHeight - 80);
    // The path holds the sheet and the opening. Under the path's default odd-even fill rule the
    // opening is left unfilled.
    QPainterPath frame;
    frame.addRect(0, 0, SheetWidth, SheetHeight);
    frame.addRect(inner);
    p.fillPath(frame, QColor(250, 250, 248));
    p.setPen(QPen(QColor(170, 170, 170), 2));
    p.drawRect(inner);
    p.setPen(QPen(QColor(210, 210, 210), 1));
    // The half-pixel offset puts the 1-pixel outer line on the sheet's edge pixels instead of
    // blurring it across two rows.
    p.drawRect(QRectF(0.5, 0.5, SheetWidth - 1, SheetHeight - 1));
}

// A strip of film: dark bands above and below with sprocket holes.
void DrawFilm(QPainter &p)
{
    const QColor film(18, 18, 18);
    // Bands 70 pixels high above and below, joined by 14-pixel strips at the sides between them.
    const int band = 70;
    p.fillRect(0, 0, SheetWidth, band, film);
    p.fillRect(0, SheetHeight - band, SheetWidth, band, film);
    p.fillRect(0, band, 14, SheetHeight - 2 * band, film);
    p.fillRect(SheetWidth - 14, band, 14, SheetHeight - 2 * band, film);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 225));
    // Holes 24 by 26 every 48 pixels from x = 14, at y = 22 in the top band and y = 552 in the
    // bottom band, which spans 530 to 600.
    for (int x = 14; x < SheetWidth; x += 48) {
        p.drawRoundedRect(QRectF(x, 22, 24, 26), 4, 4);
        p.drawRoundedRect(QRectF(x, SheetHeight - 48, 24, 26), 4, 4);
    }
}

// Rounded corners in white and a soft shadow falling inwards from the edges.
void DrawRoundedShadow(QPainter &p)
{
    // The opening is inset 12 pixels with corners of radius 48.
    const QRectF inner(12, 12, SheetWidth - 24, SheetHeight - 24);
    const qreal radius = 48;
    QPainterPath rounded;
    rounded.addRoundedRect(inner, radius, radius);
    QPainterPath outside;
    outside.addRect(0, 0, SheetWidth, SheetHeight);
    // The sheet minus the rounded opening: white fills only the 12-pixel margin and the corners
    // outside the curves.
    p.fillPath(outside.subtracted(rounded), Qt::white);

    // The clip keeps the shadows inside the rounded opening, so they do not darken the white
    // corners.
    p.setClipPath(rounded);
    const int depth = 36;
    // Each shade fades from black at alpha 150 on the edge to fully transparent 36 pixels inwards.
    const auto shade = [&](QPointF from, QPointF to, QRectF area) {
        QLinearGradient g(from, to);
        g.setColorAt(0, QColor(0, 0, 0, 150));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(area, g);
    };
    // The four strips overlap near the corners, where two gradients stack and the shadow is
    // darker.
    shade({inner.left(), 0}, {inner.left() + depth, 0}, QRectF(inner.left(), inner.top(), depth, inner.height()));
    shade({inner.right(), 0}, {inner.right() - depth, 0},
          QRectF(inner.right() - depth, inner.top(), depth, inner.height()));
    shade({0, inner.top()}, {0, inner.top() + depth}, QRectF(inner.left(), inner.top(), inner.width(), depth));
    shade({0, inner.bottom()}, {0, inner.bottom() - depth},
          QRectF(inner.left(), inner.bottom() - depth, inner.width(), depth));
    // The clip is lifted so it does not stay on the painter after this drawing.
    p.setClipping(false);
}

// A bevelled gold frame.
void DrawGoldFrame(QPainter &p)
{
    // The frame is 34 pixels wide. The gradient runs along the diagonal from the top-left to the
    // bottom-right corner, which gives the bevelled light and dark bands.
    const int width = 34;
    QLinearGradient gold(0, 0, SheetWidth, SheetHeight);
    gold.setColorAt(0.0, QColor(120, 84, 20));
    gold.setColorAt(0.3, QColor(240, 205, 110));
    gold.setColorAt(0.5, QColor(170, 125, 40));
    gold.setColorAt(0.7, QColor(250, 220, 130));
    gold.setColorAt(1.0, QColor(110, 75, 15));
    QPainterPath frame;
    frame.addRect(0, 0, SheetWidth, SheetHeight);
    frame.addRect(width, width, SheetWidth - 2 * width, SheetHeight - 2 * width);
    p.fillPath(frame, gold);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 240, 190, 200), 3));
    // A pale highlight along the middle of the frame, 17 pixels in from the sheet's edge.
    p.drawRect(QRectF(width / 2.0, width / 2.0, SheetWidth - width, SheetHeight - width));
    p.setPen(QPen(QColor(70, 45, 5), 2));
    // A dark line one pixel outside the opening on every side, marking the inner edge.
    p.drawRect(QRectF(width - 1, width - 1, SheetWidth - 2 * width + 2, SheetHeight - 2 * width + 2));
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly one argument is taken, the output folder. Anything else prints the usage and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeborders OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Each file name is the UTF-8 literal with ".png" added.
    const std::pair<const char *, std::function<void(QPainter &)>> borders[] = {
        {"白色相框", DrawWhiteFrame},
        {"胶片", DrawFilm},
        {"圆角阴影", DrawRoundedShadow},
        {"金色边框", DrawGoldFrame},
    };
    for (const auto &[name, draw] : borders) {
        QImage sheet = EmptySheet();
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // The painter is ended before saving, so every drawing is finished in the sheet.
        painter.end();
        const QString path = out.filePath(QString::fromUtf8(name) + QStringLiteral(".png"));
        // The first sheet that cannot be written stops the tool with status 1. Sheets written
        // before it stay on disk.
        if (!sheet.save(path, "PNG")) {
            std::fprintf(stderr, "makeborders: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
