/*
 * Drives the slider through direct calls and simulated key and mouse events, then checks its
 * position, the changed() signals it sent and the tick marks it drew. The fixture gives every test
 * a fresh bar at 50000 in a range of 0 to 100000 and records the position at each changed() in a
 * vector. Some tests empty that vector between inputs, so that it holds what the next input alone
 * emitted. Mouse points come from the bar's own geometry, and the tick marks are read from the
 * pixels of a grabbed picture.
 */
#include "input_events.h"
#include "track_bar.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using test::moveTo;
    using test::press;
    using test::release;
    using test::sendKey;

    // The position slider as the main window sets it up, in the middle of a 100-second song.
    class TrackBarTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            bar.resize(293, 32);
            // The range has to come before the position, which is clamped to whatever range is set
            // at the time.
            bar.setRange(0, 100000);
            bar.setLineSize(1000);
            bar.setPageSize(10000);
            bar.setPosition(50000);
            // Connected after the setup calls, so that nothing they might emit could end up in
            // seen.
            QObject::connect(&bar, &TrackBar::changed, [this] { seen.push_back(bar.position()); });
        }

        // Asked of the bar at each call, because the thumb's rectangle moves with the position.
        QPoint thumbCentre() const { return bar.thumbRect().center(); }

        TrackBar bar;
        std::vector<int> seen; // the position at each changed()
    };

    TEST_F(TrackBarTest, positionStaysInsideTheRange)
    {
        struct Step {
            // Lambdas without captures convert to this plain function pointer, so a step reaches
            // the bar through its argument alone.
            void (*apply)(TrackBar&);
            int min, max, position;
        };
        // The steps build on each other and cannot be reordered: setMax(15) ends at 15 because the
        // step before left the position at 20. A bound that crosses the other takes it along:
        // setMin(30) on 10 to 15 gives 30 to 30, and setMax(5) then gives 5 to 5. The reversed
        // range 0 to -1 becomes 0 to 0.
        const Step steps[] = {
            { [](TrackBar& b) { b.setPosition(150000); }, 0, 100000, 100000 },
            { [](TrackBar& b) { b.setPosition(-5); }, 0, 100000, 0 },
            { [](TrackBar& b) { b.setRange(10, 20); }, 10, 20, 10 },
            { [](TrackBar& b) { b.setPosition(20); }, 10, 20, 20 },
            { [](TrackBar& b) { b.setMax(15); }, 10, 15, 15 },
            { [](TrackBar& b) { b.setMin(30); }, 30, 30, 30 },
            { [](TrackBar& b) { b.setMax(5); }, 5, 5, 5 },
            { [](TrackBar& b) { b.setRange(0, -1); }, 0, 0, 0 },
            { [](TrackBar& b) { b.setRange(0, 360000); }, 0, 360000, 0 },
        };
        for (size_t i = 0; i < std::size(steps); ++i) {
            steps[i].apply(bar);
            EXPECT_EQ(bar.min(), steps[i].min) << "step " << i;
            EXPECT_EQ(bar.max(), steps[i].max) << "step " << i;
            EXPECT_EQ(bar.position(), steps[i].position) << "step " << i;
        }
        EXPECT_TRUE(seen.empty()) << "changes made by the program never emit";
    }

    TEST_F(TrackBarTest, keysMoveByLineAndPageAndToTheEnds)
    {
        const struct {
            int key;
            int from;
            int to;
        } cases[] = {
            { Qt::Key_Right, 50000, 51000 },
            { Qt::Key_Down, 50000, 51000 },
            { Qt::Key_Left, 50000, 49000 },
            { Qt::Key_Up, 50000, 49000 },
            { Qt::Key_PageDown, 50000, 60000 },
            { Qt::Key_PageUp, 50000, 40000 },
            { Qt::Key_Home, 50000, 0 },
            { Qt::Key_End, 50000, 100000 },
            { Qt::Key_Left, 500, 0 },
            { Qt::Key_PageDown, 95000, 100000 },
        };
        // A move cut short by the end of the range still emits exactly once: Left from 500 would
        // reach -500 and stops at 0, and PageDown from 95000 would reach 105000 and stops at
        // 100000.
        for (const auto& c : cases) {
            bar.setPosition(c.from);
            seen.clear();
            sendKey(&bar, c.key);
            EXPECT_EQ(bar.position(), c.to) << "key " << c.key << " from " << c.from;
            EXPECT_EQ(seen, std::vector<int> { c.to }) << "key " << c.key;
        }
        seen.clear();
        sendKey(&bar, Qt::Key_A);
        EXPECT_TRUE(seen.empty());
    }

    TEST_F(TrackBarTest, clickInTheChannelPagesTowardsIt)
    {
        // Ten pixels from the right edge is x = 283, well to the right of the thumb. The bar goes
        // one page, from 50000 to 60000, and does not jump to the place clicked.
        const QPoint right(bar.width() - 10, thumbCentre().y());
        press(&bar, right);
        EXPECT_EQ(bar.position(), 60000);
        release(&bar, right);
        EXPECT_EQ(seen, (std::vector<int> { 60000, 60000 })) << "the press, then its end";

        seen.clear();
        const QPoint left(10, thumbCentre().y());
        press(&bar, left);
        release(&bar, left);
        EXPECT_EQ(bar.position(), 50000);
        EXPECT_EQ(seen, (std::vector<int> { 50000, 50000 }));
    }

    TEST_F(TrackBarTest, draggingTheThumbEmitsEachStepAndOnceMoreAtTheEnd)
    {
        const QPoint start = thumbCentre();
        press(&bar, start);
        EXPECT_EQ(bar.position(), 50000) << "a press on the thumb does not page";
        EXPECT_TRUE(seen.empty());
        // Over 293 pixels at most, the range gives more than 340 units to a pixel, so a position
        // read back from a pixel cannot be exact. The tolerance of 500 leaves room for that
        // rounding.
        moveTo(&bar, QPoint(bar.xOfPosition(75000), start.y()));
        EXPECT_NEAR(bar.position(), 75000, 500);
        moveTo(&bar, QPoint(bar.width() + 50, start.y() + 40));
        EXPECT_EQ(bar.position(), 100000) << "the far right is the end, wherever the mouse is";
        moveTo(&bar, QPoint(-50, start.y()));
        EXPECT_EQ(bar.position(), 0);
        release(&bar, QPoint(-50, start.y()));
        // Three moves and the release make four signals: about 75000, then 100000, 0 and 0 again.
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen.back(), 0);
        moveTo(&bar, QPoint(bar.width() / 2, start.y()), Qt::NoButton);
        EXPECT_EQ(bar.position(), 0) << "moves after the release do nothing";
    }

    TEST_F(TrackBarTest, disabledBarIgnoresInput)
    {
        bar.setEnabled(false);
        sendKey(&bar, Qt::Key_End);
        press(&bar, QPoint(bar.width() - 10, thumbCentre().y()));
        release(&bar, QPoint(bar.width() - 10, thumbCentre().y()));
        EXPECT_EQ(bar.position(), 50000);
        EXPECT_TRUE(seen.empty());
    }

    // The columns of the tick row that hold a dark mark.
    std::vector<int> markColumns(TrackBar& bar)
    {
        // Pure black on pure white lets the marks be found by an exact colour comparison.
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        bar.setPalette(pal);
        bar.setAutoFillBackground(true);
        const QImage image = bar.grab().toImage();
        // QRect::bottom() is the last row inside the thumb, so this is the third row below it. The
        // row is used directly as an image row, which needs a device pixel ratio of 1.
        const int row = bar.thumbRect().bottom() + 3;
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, row) == QColor(Qt::black))
                columns.push_back(x);
        }
        return columns;
    }

    TEST_F(TrackBarTest, marksAtBothEndsAndAtAddedTicksInsideTheRange)
    {
        bar.setPosition(0);
        EXPECT_EQ(
            markColumns(bar), (std::vector<int> { bar.xOfPosition(0), bar.xOfPosition(100000) }));

        // 60000 is added twice and kept once. 120000 lies past the end of 100000, so ticks() lists
        // it while no column shows it.
        for (int minute : { 60000, 120000, 60000 })
            bar.addTick(minute);
        EXPECT_EQ(bar.ticks(), (std::set<int> { 60000, 120000 }));
        EXPECT_EQ(markColumns(bar),
            (std::vector<int> {
                bar.xOfPosition(0), bar.xOfPosition(60000), bar.xOfPosition(100000) }))
            << "a mark beyond the end is kept but not drawn";

        // The wider range brings the tick at 120000 into view without its being added again, and
        // shifts the column of the one at 60000.
        bar.setRange(0, 180000);
        EXPECT_EQ(markColumns(bar),
            (std::vector<int> { bar.xOfPosition(0), bar.xOfPosition(60000), bar.xOfPosition(120000),
                bar.xOfPosition(180000) }));
        EXPECT_TRUE(seen.empty());
    }

} // namespace
} // namespace vereskon
