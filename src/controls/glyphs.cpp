/*
 * Paints the program's pictures with QPainter on a grid of 16 x 16 units, whatever size is asked
 * for. glyphPixmap() prepares a transparent pixmap and a painter scaled to that grid, and draw()
 * picks the shapes. buttonIcon() calls glyphPixmap() once for each pixel ratio and derives the
 * disabled picture from the normal one with greyed(). Nothing is cached, so each call paints
 * again.
 */
#include "glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace vereskon {

namespace {

    const QColor kInk(0x10, 0x10, 0x40);
    const QColor kFolder(0xE8, 0xC0, 0x40);
    const QColor kGreen(0x10, 0x90, 0x30);
    const QColor kRed(0xC0, 0x20, 0x20);

    // fillPath() takes its own fill and draws no outline, so the painter's pen and brush neither
    // matter here nor change.
    void drawTriangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill)
    {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.fillPath(path, fill);
    }

    void drawTreeSign(QPainter& p, bool plus)
    {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(Qt::white);
        // The half coordinates put one-unit lines on pixel centres at size 16 and ratio 1, which
        // keeps them sharp under antialiasing. The box runs from 3.5 to 11.5, so both strokes of
        // the sign cross at its middle, 7.5.
        p.drawRect(QRectF(3.5, 3.5, 8, 8));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(5.5, 7.5), QPointF(9.5, 7.5));
        if (plus)
            p.drawLine(QPointF(7.5, 5.5), QPointF(7.5, 9.5));
    }

    void drawFolder(QPainter& p, bool open)
    {
        p.setPen(QColor(0x90, 0x70, 0x10));
        p.setBrush(kFolder);
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        if (open) {
            QPainterPath flap;
            flap.moveTo(3.5, 7.5);
            flap.lineTo(15.5, 7.5);
            flap.lineTo(13.5, 13.5);
            flap.lineTo(1.5, 13.5);
            flap.closeSubpath();
            p.setBrush(kFolder.lighter(120));
            p.drawPath(flap);
        }
    }

    void drawNote(QPainter& p)
    {
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 11.5));
        p.drawLine(QPointF(10.5, 2.5), QPointF(14, 4.5));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8.5, 12), 2.5, 2);
    }

    void drawArrows(QPainter& p, bool down)
    {
        // Two triangles, the tip of the first touching the base of the second at y 8. Down, they
        // run from 3 to 8 and from 8 to 13; up, from 13 to 8 and from 8 to 3.
        const double y0 = down ? 3 : 13;
        const double y1 = down ? 8 : 8;
        drawTriangle(p, { 3, y0 }, { 13, y0 }, { 8, y1 }, kInk);
        const double z0 = down ? 8 : 8;
        const double z1 = down ? 13 : 3;
        drawTriangle(p, { 3, z0 }, { 13, z0 }, { 8, z1 }, kInk);
    }

    void draw(QPainter& p, Glyph glyph)
    {
        // Each case sets the pen and brush it needs, since the painter arrives with its defaults.
        // A glyph without a case here would come out as an empty, transparent picture.
        switch (glyph) {
        case Glyph::ExpandAll:
            drawArrows(p, true);
            break;
        case Glyph::CollapseAll:
            drawArrows(p, false);
            break;
        case Glyph::Choose:
            p.setPen(QPen(kInk, 1));
            for (int y : { 3, 7, 11 })
                p.drawLine(2, y, 8, y);
            drawTriangle(p, { 10, 4 }, { 15, 8 }, { 10, 12 }, kGreen);
            break;
        case Glyph::About:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x20, 0x50, 0xB0));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(QPen(Qt::white, 2));
            p.drawPoint(QPointF(8, 4.5));
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
            break;
        case Glyph::Exit:
            p.setPen(QColor(0x50, 0x30, 0x10));
            p.setBrush(QColor(0xA0, 0x70, 0x40));
            p.drawRect(QRectF(2.5, 1.5, 8, 13));
            drawTriangle(p, { 9, 5 }, { 15, 8 }, { 9, 11 }, kRed);
            break;
        case Glyph::Play:
            drawTriangle(p, { 4, 2 }, { 14, 8 }, { 4, 14 }, kGreen);
            break;
        case Glyph::Stop:
            p.fillRect(QRectF(3, 3, 10, 10), kRed);
            break;
        case Glyph::Next:
            drawTriangle(p, { 2, 3 }, { 10, 8 }, { 2, 13 }, kInk);
            p.fillRect(QRectF(11, 3, 3, 10), kInk);
            break;
        case Glyph::TopicOpen:
            drawFolder(p, true);
            break;
        case Glyph::TopicClosed:
            drawFolder(p, false);
            break;
        case Glyph::Song:
            drawNote(p);
            break;
        case Glyph::Minus:
            drawTreeSign(p, false);
            break;
        case Glyph::Plus:
            drawTreeSign(p, true);
            break;
        case Glyph::Program:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x6B, 0x2D, 0x8C));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            p.setBrush(QColor(0xE0, 0xB0, 0xF0));
            p.drawEllipse(QRectF(5, 5, 6, 6));
            break;
        }
    }

    qreal screensPixelRatio()
    {
        return qGuiApp ? std::max<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
    }

    // The ratios a desktop commonly uses, and the screens' own where it is another one; an
    // icon picks the nearest one at or above the ratio it is painted for.
    std::vector<qreal> iconPixelRatios()
    {
        std::vector<qreal> ratios { 1, 2, 3 };
        const qreal own = screensPixelRatio();
        // A screen ratio of 1.5 gives 1, 2, 3 and 1.5; a ratio of 2 is there already and adds no
        // second copy.
        if (std::find(ratios.begin(), ratios.end(), own) == ratios.end())
            ratios.push_back(own);
        return ratios;
    }

    QPixmap greyed(const QPixmap& pixmap)
    {
        // qRgba() and qAlpha() are used here on plain, not premultiplied, colour, so the pixels
        // are brought to that format first.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Greys are squeezed into 128 to 213, black giving 128 and white 128 + 85. Opacity
                // is halved: 255 becomes 127, and clear pixels stay clear.
                const int grey = 128 + qGray(line[x]) / 3;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
            }
        }
        QPixmap result = QPixmap::fromImage(image);
        result.setDevicePixelRatio(pixmap.devicePixelRatio());
        return result;
    }

} // namespace

QPixmap glyphPixmap(Glyph glyph, int size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : screensPixelRatio();
    // Rounded up so that a fractional ratio does not cut the picture off: 16 at 1.3 is 20.8, which
    // gives 21 pixels.
    const int pixels = qCeil(size * ratio);
    QPixmap pixmap(pixels, pixels);
    // Set before the painter is made, which then works in device-independent units and needs
    // scaling only from the grid to the size. Size 24 at ratio 2 has 48 pixels, and a scale of 1.5
    // stretches the 16 units over 24.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p, glyph);
    return pixmap;
}

QIcon buttonIcon(Glyph glyph, int size)
{
    QIcon icon;
    for (const qreal ratio : iconPixelRatios()) {
        const QPixmap normal = glyphPixmap(glyph, size, ratio);
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(greyed(normal), QIcon::Disabled);
    }
    return icon;
}

} // namespace vereskon
