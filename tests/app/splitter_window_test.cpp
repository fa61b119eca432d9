#include "disc_fixture.h"
#include "fake_media_device.h"
#include "main_window.h"
#include "panel.h"
#include "program.h"
#include "song_tree_view.h"
#include "splitter.h"
#include "track_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // Drags the bar with real mouse events, as the platform delivers them while the button is
    // held: press on the bar, moves and the release in the bar's own coordinates.
    void drag(QWidget* bar, int dx)
    {
        const QPoint start(0, bar->height() / 2);
        const QPoint end = start + QPoint(dx, 0);
        auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx / 2, 0), Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
        QApplication::processEvents();
    }

    class SplitterWindowTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            setUpApplication();
            form = std::make_unique<TForm1>(disc.discFolder(), std::make_unique<FakeMediaDevice>());
            form->show();
            form->resize(800 - frame().width(), 500 - frame().height());
            QApplication::processEvents();
        }

        QSize frame() const { return form->frameGeometry().size() - form->size(); }
        int sliderRightEdge() const { return form->rxSlider1->geometry().right() + 1; }

        testing::DiscFixture disc;
        std::unique_ptr<TForm1> form;
    };

    TEST_F(SplitterWindowTest, theBarIsThinAndKeepsBothSidesAtLeast175Wide)
    {
        EXPECT_EQ(form->Splitter1->width(), 1);
        EXPECT_FALSE(form->Splitter1->beveled());
        EXPECT_EQ(form->Splitter1->minSize(), 175);
        EXPECT_EQ(form->Splitter1->findNeighbour(), form->Panel4);

        const int clientWidth = form->client->width();
        const std::pair<int, int> drags[]
            = { { -30, 195 }, { -500, 175 }, { 100, 275 }, { 2000, clientWidth - 176 } };
        for (const auto& [dx, width] : drags) {
            SCOPED_TRACE(dx);
            drag(form->Splitter1, dx);
            EXPECT_EQ(form->Panel4->width(), width);
            EXPECT_EQ(form->Splitter1->x(), width);
            EXPECT_EQ(form->Panel2->x(), width + 1);
            EXPECT_EQ(form->Outline1->width(), width - 2);
            EXPECT_EQ(sliderRightEdge(), form->Panel3->width());
        }
    }

    // Drags and resizes in an order that the bar alone cannot watch: the window is widened,
    // the bar dragged to its right end, and the window shrunk to its smallest size.
    TEST_F(SplitterWindowTest, shrinkingTheWindow_afterTheWidestDrag_keepsThePlayerArea)
    {
        form->resize(1200 - frame().width(), 700 - frame().height());
        QApplication::processEvents();
        drag(form->Splitter1, 2000);
        ASSERT_EQ(form->Panel4->width(), form->client->width() - 176);

        form->resize(640 - frame().width(), 480 - frame().height());
        QApplication::processEvents();
        const int clientWidth = form->client->width();
        EXPECT_EQ(form->Panel4->width(), clientWidth - 176);
        EXPECT_EQ(form->Splitter1->x(), clientWidth - 176);
        EXPECT_EQ(form->Panel2->x(), clientWidth - 175);
        EXPECT_EQ(form->Panel2->width(), 175);
        EXPECT_EQ(sliderRightEdge(), form->Panel3->width());

        // Widening again leaves the tree as it was given way to; the bar still drags.
        form->resize(900 - frame().width(), 480 - frame().height());
        QApplication::processEvents();
        EXPECT_EQ(form->Panel4->width(), clientWidth - 176);
        drag(form->Splitter1, -100);
        EXPECT_EQ(form->Panel4->width(), clientWidth - 276);
    }

} // namespace
} // namespace vereskon
