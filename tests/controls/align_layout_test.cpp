/*
 * Puts widgets under an AlignLayout and compares the rectangles they end up with. The fixture adds
 * its controls to a form and lays them out once; a test then changes a size, a control's
 * visibility or the suspension, has the layout run again and checks the result. Top and bottom
 * controls take their strips first, left ones share the height that remains, and the client gets
 * the rest. The later tests build small parents of their own for the widget list, a frame's bevel
 * and the order among controls of one edge.
 */
#include "align_layout.h"

#include <QFrame>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // The main window's arrangement in miniature: a bar added before the tree panel it
    // stands to the right of, a toolbar, a status bar and the player area.
    class MainWindowArrangement : public ::testing::Test {
    protected:
        void SetUp() override
        {
            form.resize(632, 384);
            // The place set here matters although the layout overwrites it: x 225 lies right of
            // the tree's 0, and that puts the bar inside the tree even though it is added first.
            bar->setGeometry(225, 35, 1, 333);
            tree->setGeometry(0, 0, 225, 100);
            // Just the height of 35 survives for a top control; the width of 100 is stretched to
            // the form's 632.
            toolbar->resize(100, 35);
            status->resize(100, 16);
            layout->add(bar, Align::Left);
            layout->add(tree, Align::Left);
            layout->add(toolbar, Align::Top);
            layout->add(player, Align::Client);
            layout->add(status, Align::Bottom);
            layout->relayout();
        }

        QWidget form;
        // The form must be declared before these pointers, since their initializers pass its
        // address. As their parent it also deletes them.
        AlignLayout* layout = new AlignLayout(&form);
        QWidget* bar = new QWidget(&form);
        QWidget* tree = new QWidget(&form);
        QWidget* toolbar = new QWidget(&form);
        QWidget* player = new QWidget(&form);
        QWidget* status = new QWidget(&form);
    };

    TEST_F(MainWindowArrangement, handsOutTopBottomLeftThenClient)
    {
        EXPECT_EQ(toolbar->geometry(), QRect(0, 0, 632, 35));
        EXPECT_EQ(status->geometry(), QRect(0, 368, 632, 16));
        // The height is what the toolbar and the status bar leave: 384 - 35 - 16 = 333.
        EXPECT_EQ(tree->geometry(), QRect(0, 35, 225, 333));
        EXPECT_EQ(bar->geometry(), QRect(225, 35, 1, 333));
        EXPECT_EQ(player->geometry(), QRect(226, 35, 406, 333));
    }

    // The bar still stands at 225 when the layout runs again, so it is ordered after the tree's
    // left edge at 0 and pushed to 275. The player keeps 632 - 276 = 356.
    TEST_F(MainWindowArrangement, widerLeftControlMovesTheOthers)
    {
        tree->resize(275, tree->height());
        layout->relayout();
        EXPECT_EQ(tree->geometry(), QRect(0, 35, 275, 333));
        EXPECT_EQ(bar->geometry(), QRect(275, 35, 1, 333));
        EXPECT_EQ(player->geometry(), QRect(276, 35, 356, 333));
    }

    TEST_F(MainWindowArrangement, followsTheParentsSize)
    {
        form.resize(800, 480);
        layout->relayout();
        EXPECT_EQ(status->geometry(), QRect(0, 464, 800, 16));
        // 800 - 226 = 574 across and 480 - 35 - 16 = 429 down.
        EXPECT_EQ(player->geometry(), QRect(226, 35, 574, 429));
    }

    TEST_F(MainWindowArrangement, suspendedLayoutMovesNothingUntilResumed)
    {
        layout->setSuspended(true);
        tree->resize(300, tree->height());
        // This hands the layout a rectangle directly, as a resize of the parent would, and must
        // move nothing while suspended.
        layout->setGeometry(form.contentsRect());
        EXPECT_EQ(bar->x(), 225);
        // Resuming lays the controls out by itself; there is no relayout() before the checks.
        layout->setSuspended(false);
        EXPECT_EQ(bar->x(), 300);
        EXPECT_EQ(player->geometry(), QRect(301, 35, 331, 333));
    }

    // The form is not shown here, so none of its children is visible. The toolbar alone, hidden
    // explicitly, gives up its strip, and the tree grows to 384 - 16 = 368.
    TEST_F(MainWindowArrangement, hiddenControlLeavesItsPlace)
    {
        toolbar->hide();
        layout->relayout();
        EXPECT_EQ(tree->geometry(), QRect(0, 0, 225, 368));
    }

    TEST_F(MainWindowArrangement, keepsTheWindowsSizeWhenChildrenDoNotFit)
    {
        form.show();
        form.resize(100, 40);
        layout->activate();
        EXPECT_EQ(form.size(), QSize(100, 40));
        // By default a QLayout imposes its own minimum size on a top-level window; here that
        // minimum must stay zero or the window could not shrink this far.
        EXPECT_EQ(form.minimumSize(), QSize(0, 0));
        // Tree and bar want 226 of 100 pixels, and toolbar and status bar 51 of 40, so the
        // player's size stops at zero instead of turning negative. The status bar keeps to the
        // bottom edge at 40 - 16 = 24, over the toolbar.
        EXPECT_EQ(player->size(), QSize(0, 0));
        EXPECT_EQ(status->geometry(), QRect(0, 24, 100, 16));
    }

    TEST(AlignLayout, bookkeepingOfAddedWidgets)
    {
        QWidget form;
        auto* layout = new AlignLayout(&form);
        auto* a = new QWidget(&form);
        auto* b = new QWidget(&form);
        auto* loose = new QWidget(&form);
        loose->setGeometry(8, 189, 85, 30);
        layout->add(b, Align::Right);
        layout->add(a, Align::Client);
        layout->add(loose, Align::None);
        form.resize(300, 200);
        layout->relayout();
        // A widget added with Align::None is left out of the list and keeps the geometry it was
        // given.
        EXPECT_EQ(layout->widgets(), (QList<QWidget*> { b, a }));
        EXPECT_EQ(layout->alignOf(b), Align::Right);
        EXPECT_EQ(layout->alignOf(loose), Align::None);
        EXPECT_EQ(loose->geometry(), QRect(8, 189, 85, 30));
        // Deleting a widget must drop it from the layout at once, or the next relayout() would use
        // a dangling pointer.
        delete b;
        EXPECT_EQ(layout->widgets(), (QList<QWidget*> { a }));
        layout->relayout();
        EXPECT_EQ(a->geometry(), QRect(0, 0, 300, 200));
    }

    TEST(AlignLayout, respectsTheParentsBevel)
    {
        QFrame panel;
        panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel.setLineWidth(2);
        panel.resize(200, 100);
        auto* layout = new AlignLayout(&panel);
        auto* top = new QWidget(&panel);
        top->resize(10, 3);
        auto* client = new QWidget(&panel);
        layout->add(top, Align::Top);
        layout->add(client, Align::Client);
        layout->relayout();
        // A line width of 2 leaves a contents rectangle of 196 x 96 at (2, 2). The client starts
        // at 2 + 3 = 5 and gets 96 - 3 = 93 in height.
        EXPECT_EQ(top->geometry(), QRect(2, 2, 196, 3));
        EXPECT_EQ(client->geometry(), QRect(2, 5, 196, 93));
    }

    // Two controls of one alignment, added in the opposite order to their places: the
    // place along the edge decides which one stands outside.
    struct OrderCase {
        Align align;
        QRect addedFirst; // stands inside
        QRect addedSecond; // stands outside
        QRect firstExpected;
        QRect secondExpected;
    };

    class AlignOrder : public ::testing::TestWithParam<OrderCase> { };

    // In the Right case the second control ends at 300 and the first at 200, so the second stays
    // outside at 150 and the first goes to 300 - 150 - 3 = 147. In the last case both start at 0,
    // so the first one added takes the outside and the second starts at 20.
    TEST_P(AlignOrder, placeAlongTheEdgeBeatsOrderOfAdding)
    {
        const OrderCase& c = GetParam();
        QWidget form;
        form.resize(300, 200);
        auto* layout = new AlignLayout(&form);
        auto* first = new QWidget(&form);
        auto* second = new QWidget(&form);
        first->setGeometry(c.addedFirst);
        second->setGeometry(c.addedSecond);
        layout->add(first, c.align);
        layout->add(second, c.align);
        layout->relayout();
        EXPECT_EQ(first->geometry(), c.firstExpected);
        EXPECT_EQ(second->geometry(), c.secondExpected);
    }

    // A right or bottom control that has grown inwards past its inner neighbour (as a bar
    // leaves it) is still ordered by its outer edge.
    INSTANTIATE_TEST_SUITE_P(Edges, AlignOrder,
        ::testing::Values(OrderCase { Align::Left, { 50, 0, 3, 10 }, { 0, 0, 50, 10 },
                              { 50, 0, 3, 200 }, { 0, 0, 50, 200 } },
            OrderCase { Align::Top, { 0, 40, 10, 3 }, { 0, 0, 10, 40 }, { 0, 40, 300, 3 },
                { 0, 0, 300, 40 } },
            OrderCase { Align::Right, { 197, 0, 3, 10 }, { 150, 0, 150, 10 }, { 147, 0, 3, 200 },
                { 150, 0, 150, 200 } },
            OrderCase { Align::Bottom, { 0, 147, 10, 3 }, { 0, 120, 10, 80 }, { 0, 117, 300, 3 },
                { 0, 120, 300, 80 } },
            // Same place: the order of adding decides.
            OrderCase { Align::Left, { 0, 0, 20, 10 }, { 0, 0, 30, 10 }, { 0, 0, 20, 200 },
                { 20, 0, 30, 200 } }));

} // namespace
} // namespace vereskon
