// What the play timer's updates repaint: the thumb only where it moves on screen, and no
// panel behind the one that a repainted control stands on.
#include "panel.h"
#include "track_bar.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // Collects the paint events that a widget receives.
    class PaintLog : public QObject {
    public:
        explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
        int count = 0;
        QRegion region;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++count;
                region += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    };

    // Runs the posted repaints.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The player's controls strip: a panel on a panel that carries a caption, with the
    // position slider and the elapsed-time label on it, shown and painted once.
    class RepaintTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            outer.setBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered);
            outer.setCaption(QStringLiteral("Panel2"));
            outer.resize(406, 120);
            strip.setGeometry(2, 10, 402, 107);
            bar.setGeometry(108, 74, 293, 32);
            bar.setRange(0, 185400);
            label.setGeometry(174, 3, 105, 35);
            outer.show();
            settle();
            outerLog.count = stripLog.count = barLog.count = 0;
            outerLog.region = stripLog.region = barLog.region = QRegion();
        }

        // The first position after from whose thumb stands one pixel further right.
        int nextPixel(int from) const
        {
            int p = from;
            while (bar.xOfPosition(p) == bar.xOfPosition(from))
                ++p;
            return p;
        }

        Panel outer;
        Panel strip { &outer };
        TrackBar bar { &strip };
        QLabel label { QStringLiteral("0:00"), &strip };
        PaintLog outerLog { &outer };
        PaintLog stripLog { &strip };
        PaintLog barLog { &bar };
    };

    TEST_F(RepaintTest, aTickThatLeavesTheThumbOnItsPixelRepaintsNothing)
    {
        const int last = nextPixel(0) - 1;
        ASSERT_GT(last, 200) << "a tick's step must stay inside one pixel";
        for (int position = 200; position <= last; position += 200) {
            bar.setPosition(position);
            settle();
        }
        EXPECT_EQ(barLog.count, 0);
        EXPECT_EQ(stripLog.count, 0);
        EXPECT_EQ(outerLog.count, 0);
    }

    TEST_F(RepaintTest, aMovingThumbRepaintsOnlyWhereItWasAndWhereItGoes)
    {
        const QRect before = bar.thumbRect();
        bar.setPosition(90000);
        const QRect after = bar.thumbRect();
        settle();
        ASSERT_GT(barLog.count, 0);
        // A pixel all round each: a scaled screen draws the thumb's edges half a pixel out.
        const auto grown = [](const QRect& r) { return r.adjusted(-1, -1, 1, 1); };
        const QRegion thumbs = QRegion(grown(before)) + grown(after);
        EXPECT_TRUE((barLog.region - thumbs).isEmpty()) << "the channel between them stays";
        // The slider lets its panel show through; that panel fills all of itself, so the
        // one behind it is left alone.
        EXPECT_TRUE((stripLog.region - thumbs.translated(bar.pos())).isEmpty());
        EXPECT_EQ(outerLog.count, 0);

        const QRect next(bar.thumbRect().translated(1, 0));
        barLog.region = QRegion();
        bar.setPosition(nextPixel(90000));
        settle();
        EXPECT_EQ(barLog.region, QRegion(grown(after)) + grown(next))
            << "one pixel on: both, overlapping";
    }

    TEST_F(RepaintTest, aNewTimeOnTheLabelStopsAtTheStripBeneathIt)
    {
        label.setText(QStringLiteral("0:01"));
        settle();
        EXPECT_GT(stripLog.count, 0);
        EXPECT_EQ(outerLog.count, 0);
    }

    // The caption's place is kept between repaints; it must follow the panel's size.
    TEST(PanelCaptionTest, staysCentredAfterResizing)
    {
        Panel panel;
        QPalette pal;
        pal.setColor(QPalette::WindowText, Qt::black);
        panel.setPalette(pal);
        panel.setColor(Qt::white);
        panel.setCaption(QStringLiteral("Panel2"));
        const auto inkCentre = [&panel] {
            const QImage image = panel.grab().toImage();
            QRect ink;
            for (int y = 2; y < image.height() - 2; ++y)
                for (int x = 2; x < image.width() - 2; ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            return ink.center();
        };
        for (const QSize size : { QSize(200, 60), QSize(400, 160), QSize(120, 40) }) {
            panel.resize(size);
            const QPoint centre = inkCentre();
            EXPECT_NEAR(centre.x(), size.width() / 2, 3) << size.width() << "x" << size.height();
            EXPECT_NEAR(centre.y(), size.height() / 2, 4) << size.width() << "x" << size.height();
        }
    }

} // namespace
} // namespace vereskon
