// What the screen shows of the position slider after the play timer has moved its thumb many
// times, each move repainting only the places the thumb left and reached: it must be what a
// whole repaint shows, at whatever scale the screen is (ctest runs this at 1, 1.5 and 2).
#include "track_bar.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The bar as the screen shows it now, in device pixels.
    QImage onScreen(TrackBar& bar)
    {
        QWindow* window = bar.window()->windowHandle();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    // Device pixels where two pictures of the window differ.
    int differingPixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        }
        return count;
    }

    TEST(TrackBarTrailTest, aThumbMovedStepByStepLeavesNoTrailBehind)
    {
        QWidget window;
        window.resize(320, 40);
        TrackBar bar(&window);
        bar.setGeometry(13, 3, 293, 32);
        bar.setRange(0, 185400);
        window.show();
        settle();
        SCOPED_TRACE(window.devicePixelRatio());
        // Steps as the play timer's, a few pixels at a time, so that every fraction of a
        // device pixel comes up at the thumb's edges.
        for (int position = 0; position <= 60000; position += 1300) {
            bar.setPosition(position);
            settle();
        }
        const QImage moved = onScreen(bar);
        bar.update();
        settle();
        const QImage whole = onScreen(bar);
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(differingPixels(moved, whole), 0)
            << "stale pixels at a scale of " << window.devicePixelRatio();
    }

} // namespace
} // namespace vereskon
