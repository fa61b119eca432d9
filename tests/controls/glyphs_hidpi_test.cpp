// Runs with QT_SCALE_FACTOR=2, as a HiDPI desktop gives: every picture must be drawn at the
// screen's resolution, not scaled up from its 16 x 16 pixels.
#include "glyphs.h"
#include "song_tree.h"
#include "song_tree_view.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    constexpr int kGlyph = 16;
    // Where the tree draws the picture of its first row, in device-independent pixels.
    const QRect kFirstRowPicture(13, 1, kGlyph, kGlyph);

    double distance(QRgb a, QRgb b)
    {
        const double r = qRed(a) - qRed(b);
        const double g = qGreen(a) - qGreen(b);
        const double bl = qBlue(a) - qBlue(b);
        return std::sqrt(r * r + g * g + bl * bl);
    }

    // The pixels that lie part way between the background and the darkest ink: the width of
    // the glyph's edges. A glyph drawn at the screen's resolution has edges one screen pixel
    // wide; one scaled up from fewer pixels has edges twice as wide.
    struct EdgeCount {
        int ink = 0;
        int partial = 0;
    };

    EdgeCount countEdges(const QImage& image, QRgb background)
    {
        double far = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                far = std::max(far, distance(image.pixel(x, y), background));
        EdgeCount count;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double t = distance(image.pixel(x, y), background) / far;
                count.ink += t > 0.5;
                count.partial += t > 0.2 && t < 0.8;
            }
        }
        return count;
    }

    // The glyph as a 16 x 16 bitmap on the background, blown up smoothly to the screen's
    // pixels: what the screen shows when the picture is not drawn for it.
    QImage blurredUpscale(Glyph glyph, QRgb background, int pixels)
    {
        QImage small(kGlyph, kGlyph, QImage::Format_RGB32);
        small.fill(background);
        QPainter p(&small);
        p.drawPixmap(0, 0, glyphPixmap(glyph, kGlyph, 1.0));
        p.end();
        return small.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void expectSharperThanUpscale(const QImage& shown, Glyph glyph, QRgb background)
    {
        ASSERT_EQ(shown.width(), 2 * kGlyph) << "the screen is not at a pixel ratio of 2";
        const EdgeCount sharp = countEdges(shown, background);
        const EdgeCount blurred
            = countEdges(blurredUpscale(glyph, background, shown.width()), background);
        ::testing::Test::RecordProperty("edgePixels", sharp.partial);
        ::testing::Test::RecordProperty("edgePixelsScaledUp", blurred.partial);
        // The same picture: about as much ink...
        EXPECT_GT(sharp.ink, blurred.ink * 2 / 3);
        EXPECT_LT(sharp.ink, blurred.ink * 3 / 2);
        // ... with edges far narrower than those of the upscale.
        EXPECT_LT(sharp.partial * 3, blurred.partial * 2)
            << "edge pixels " << sharp.partial << " against " << blurred.partial << " scaled up";
    }

    TEST(GlyphsAtPixelRatioTwo, treePictureIsDrawnAtTheScreensResolution)
    {
        ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0);
        SongTree tree;
        tree.addTopLevel("Тема", makeName("t.bmp"));
        SongTreeView view;
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, Qt::white);
        view.setPalette(palette);
        view.setPictures(glyphPixmap(Glyph::TopicOpen), glyphPixmap(Glyph::TopicClosed),
            glyphPixmap(Glyph::Song));
        view.setTree(&tree);
        view.resize(200, 60);
        const QImage shown = view.viewport()->grab(kFirstRowPicture).toImage();
        expectSharperThanUpscale(shown, Glyph::Song, qRgb(255, 255, 255));
    }

    TEST(GlyphsAtPixelRatioTwo, buttonGlyphIsDrawnAtTheScreensResolution)
    {
        QToolButton button;
        button.setAutoRaise(true); // no bevel: the glyph on a plain background
        button.setIcon(buttonIcon(Glyph::Play));
        button.setIconSize(QSize(kGlyph, kGlyph));
        button.resize(26, 26);
        const QImage whole = button.grab().toImage();
        const QRgb background = whole.pixel(2, 2);
        const QImage shown = whole.copy(10, 10, 2 * kGlyph, 2 * kGlyph);
        expectSharperThanUpscale(shown, Glyph::Play, background);
    }

} // namespace
} // namespace vereskon
