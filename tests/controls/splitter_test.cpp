/*
 * Drags a TSplitter with synthesized input and checks the neighbour it resizes. A press on the bar
 * starts a drag and shows a line that follows the mouse within limits; the release applies the
 * size, lets the layout realign everything and emits moved, while Escape gives the drag up. Form
 * builds a window for any of the four edges, and its helpers turn a distance along the drag axis
 * into points on the bar. Further tests cover a shrinking form, the search for the neighbour and
 * the bar's painting.
 */
#include "input_events.h"
#include "splitter.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using test::moveTo;
    using test::press;
    using test::release;
    using test::sendKey;

    // Records the keys that reach it, as a window's focused control.
    class KeyRecorder : public QWidget {
    public:
        using QWidget::QWidget;
        QList<int> keys;

    protected:
        // The base class is not called, so the event stays accepted and goes no further up the
        // parents.
        void keyPressEvent(QKeyEvent* e) override { keys.append(e->key()); }
    };

    // A 632 x 384 form: a toolbar on top, a status bar at the bottom, a 225-pixel (across)
    // or 100-pixel (down) neighbour docked to the bar's edge, the bar beside it and a
    // client area holding the focused control. The bar is added before its neighbour, as
    // in the main window.
    struct Form {
        explicit Form(Align edge, int barSize = 3)
        {
            form.resize(632, 384);
            auto* layout = new AlignLayout(&form);
            const bool across = edge == Align::Left || edge == Align::Right;
            const int size = across ? 225 : 100;
            // The bar touches the neighbour's inner edge: at 225 for Left, 632 - 225 - 3 = 404 for
            // Right, 100 for Top and 384 - 100 - 3 = 281 for Bottom.
            const int barPlace = edge == Align::Left ? size
                : edge == Align::Right               ? 632 - size - barSize
                : edge == Align::Top                 ? size
                                                     : 384 - size - barSize;
            const int place = edge == Align::Right ? 632 - size
                : edge == Align::Bottom            ? 384 - size
                                                   : 0;
            // These places must be set before the layout runs. It orders controls of one edge by
            // place, and without them the bar, added first, could end up outside its neighbour.
            if (across) {
                bar->setGeometry(barPlace, 0, barSize, 384);
                neighbour->setGeometry(place, 0, size, 384);
            } else {
                bar->setGeometry(0, barPlace, 632, barSize);
                neighbour->setGeometry(0, place, 632, size);
            }
            layout->add(bar, edge);
            layout->add(neighbour, edge);
            layout->add(client, Align::Client);
            layout->relayout();
            focused->setFocus();
            form.show();
            QObject::connect(bar, &TSplitter::moved, [this] { ++moves; });
        }

        // The line is looked up by object name among the form's children and is null when no drag
        // is under way, so check it before use.
        QWidget* line() const { return form.findChild<QWidget*>("splitterDragLine"); }
        // Form never calls setAlign(); the bar takes its edge from being added to the layout.
        bool across() const { return bar->align() == Align::Left || bar->align() == Align::Right; }
        // A point on the bar, d pixels along the axis from where drag() presses. It is in the
        // bar's own coordinates, so d equals the mouse's travel only while the bar has not moved.
        QPoint along(int d) const { return across() ? QPoint(1 + d, 5) : QPoint(5, 1 + d); }
        int neighbourSize() const { return across() ? neighbour->width() : neighbour->height(); }

        // Leaves the button held; the test ends the drag with a release or with Escape.
        void drag(int d)
        {
            press(bar, along(0));
            moveTo(bar, along(d));
        }

        QWidget form;
        TSplitter* bar = new TSplitter(&form);
        QWidget* neighbour = new QWidget(&form);
        QWidget* client = new QWidget(&form);
        KeyRecorder* focused = new KeyRecorder(client);
        int moves = 0;
    };

    TEST(Splitter, newBarDefaults)
    {
        TSplitter bar;
        EXPECT_EQ(bar.align(), Align::Left);
        EXPECT_EQ(bar.width(), 3);
        EXPECT_EQ(bar.cursor().shape(), Qt::SplitHCursor);
        EXPECT_EQ(bar.minSize(), 30);
        EXPECT_TRUE(bar.beveled());
        EXPECT_TRUE(bar.parentColor());
        bar.setMinSize(0);
        // A minimum below 1 is raised to 1.
        EXPECT_EQ(bar.minSize(), 1);
        bar.setAlign(Align::Top);
        // The cursor's shape does not follow the edge: setAlign() leaves it as it was.
        EXPECT_EQ(bar.cursor().shape(), Qt::SplitHCursor);
    }

    // The drag is signed, positive to the right or down, so a Right or Bottom neighbour grows with
    // a negative one. For "rightGrowsInwards" the bar's line goes from 404 to 404 - 50 = 354 and
    // the neighbour from 225 to 275. The distances of 1000 go past the form, so that a limit
    // decides the result.
    struct DragCase {
        const char* name;
        Align edge;
        int barSize;
        int minSize;
        int drag;
        int expectedSize;
        int expectedLine; // where the line stands along the axis while the button is held
    };

    class SplitterDrag : public ::testing::TestWithParam<DragCase> { };

    // Across, the neighbour may reach 632 - 30 - 3 = 599; down, 384 - 30 - 3 = 351.
    INSTANTIATE_TEST_SUITE_P(Edges, SplitterDrag,
        ::testing::Values(DragCase { "leftGrows", Align::Left, 3, 30, 50, 275, 275 },
            DragCase { "leftStopsAtMinSize", Align::Left, 3, 30, -1000, 30, 30 },
            DragCase { "leftLeavesMinSizeFree", Align::Left, 3, 30, 1000, 599, 599 },
            DragCase { "rightGrowsInwards", Align::Right, 3, 30, -50, 275, 354 },
            DragCase { "rightStopsAtMinSize", Align::Right, 3, 30, 1000, 30, 599 },
            DragCase { "rightLeavesMinSizeFree", Align::Right, 3, 30, -1000, 599, 30 },
            DragCase { "topGrows", Align::Top, 3, 30, 50, 150, 150 },
            DragCase { "topLeavesMinSizeFree", Align::Top, 3, 30, 1000, 351, 351 },
            DragCase { "bottomGrowsInwards", Align::Bottom, 3, 30, -50, 150, 231 },
            DragCase { "bottomStopsAtMinSize", Align::Bottom, 3, 30, 1000, 30, 351 },
            // The main window's bar: 1 pixel, and 175 pixels kept on both sides.
            DragCase { "mainWindowNarrowest", Align::Left, 1, 175, -1000, 175, 175 },
            DragCase { "mainWindowWidest", Align::Left, 1, 175, 1000, 456, 456 }),
        [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

    TEST_P(SplitterDrag, lineFollowsWithinLimitsThenReleaseResizesAndRealigns)
    {
        const DragCase& c = GetParam();
        Form f(c.edge, c.barSize);
        f.bar->setMinSize(c.minSize);
        const QRect before = f.neighbour->geometry();
        f.drag(c.drag);

        // These two are assertions because the lines below dereference the line.
        ASSERT_TRUE(f.bar->isDragging());
        ASSERT_NE(f.line(), nullptr);
        EXPECT_TRUE(f.line()->isVisible());
        EXPECT_EQ(f.across() ? f.line()->x() : f.line()->y(), c.expectedLine);
        EXPECT_EQ(f.line()->size(), f.bar->size());
        EXPECT_EQ(f.neighbour->geometry(), before) << "nothing moves while the button is held";
        EXPECT_EQ(f.moves, 0);

        release(f.bar, f.along(c.drag));
        EXPECT_FALSE(f.bar->isDragging());
        // The line must be gone as soon as the release returns, with no event loop run in between.
        EXPECT_EQ(f.line(), nullptr);
        EXPECT_EQ(f.neighbourSize(), c.expectedSize);
        EXPECT_EQ(f.moves, 1);
        // The outer edge stays; the bar and the client follow the inner edge.
        const QRect n = f.neighbour->geometry();
        // QRect's right() and bottom() name the last pixel inside, so adjoining rectangles differ
        // by 1 and the form's last column is 631.
        const QRect b = f.bar->geometry();
        const QRect cl = f.client->geometry();
        switch (c.edge) {
        case Align::Left:
            EXPECT_EQ(n.left(), 0);
            EXPECT_EQ(b.left(), n.right() + 1);
            EXPECT_EQ(cl.left(), b.right() + 1);
            EXPECT_EQ(cl.right(), 631);
            break;
        case Align::Right:
            EXPECT_EQ(n.right(), 631);
            EXPECT_EQ(b.right(), n.left() - 1);
            EXPECT_EQ(cl.right(), b.left() - 1);
            EXPECT_EQ(cl.left(), 0);
            break;
        case Align::Top:
            EXPECT_EQ(n.top(), 0);
            EXPECT_EQ(b.top(), n.bottom() + 1);
            EXPECT_EQ(cl.top(), b.bottom() + 1);
            break;
        // Stands for Align::Bottom, the one edge left among the cases.
        default:
            EXPECT_EQ(n.bottom(), 383);
            EXPECT_EQ(b.bottom(), n.top() - 1);
            EXPECT_EQ(cl.bottom(), b.top() - 1);
            break;
        }
    }

    // The neighbour is held to the form's size less 30 for the rest and 3 for the bar: 400 - 33 =
    // 367 and 200 - 33 = 167. A width of 50 would leave 17, so its own minimum of 30 wins. At 640
    // the limit is 607 and the 599 stays.
    struct ShrinkCase {
        const char* name;
        Align edge;
        QSize shrunk; // the form's size after the widest drag
        int expectedSize; // the neighbour's
    };

    class SplitterShrink : public ::testing::TestWithParam<ShrinkCase> { };

    // After the widest drag the neighbour is 599 across or 351 down; the form then shrinks.
    INSTANTIATE_TEST_SUITE_P(Edges, SplitterShrink,
        ::testing::Values(ShrinkCase { "leftGivesWay", Align::Left, { 400, 384 }, 367 },
            ShrinkCase { "rightGivesWay", Align::Right, { 400, 384 }, 367 },
            ShrinkCase { "topGivesWay", Align::Top, { 632, 200 }, 167 },
            ShrinkCase { "bottomGivesWay", Align::Bottom, { 632, 200 }, 167 },
            ShrinkCase { "neverBelowMinSize", Align::Left, { 50, 384 }, 30 },
            ShrinkCase { "roomEnoughStays", Align::Left, { 640, 384 }, 599 }),
        [](const ::testing::TestParamInfo<ShrinkCase>& i) { return std::string(i.param.name); });

    TEST_P(SplitterShrink, theNeighbourGivesWaySoTheRestKeepsMinSize)
    {
        const ShrinkCase& c = GetParam();
        Form f(c.edge);
        // Growing means dragging inwards, which is negative for the right and bottom edges.
        const int widest = c.edge == Align::Right || c.edge == Align::Bottom ? -1000 : 1000;
        f.drag(widest);
        release(f.bar, f.along(widest));
        // The expected sizes hold only if the drag really reached the limit.
        ASSERT_EQ(f.neighbourSize(), f.across() ? 599 : 351);

        // No relayout() follows: resizing the shown form must be enough to make the neighbour give
        // way.
        f.form.resize(c.shrunk);
        EXPECT_EQ(f.neighbourSize(), c.expectedSize);
        // The outer edge stays at the form's edge, the bar beside the inner one.
        const QRect n = f.neighbour->geometry();
        const QRect b = f.bar->geometry();
        switch (c.edge) {
        case Align::Left:
            EXPECT_EQ(b.left(), n.right() + 1);
            break;
        case Align::Right:
            EXPECT_EQ(n.right(), c.shrunk.width() - 1);
            EXPECT_EQ(b.right(), n.left() - 1);
            break;
        case Align::Top:
            EXPECT_EQ(b.top(), n.bottom() + 1);
            break;
        default:
            EXPECT_EQ(n.bottom(), c.shrunk.height() - 1);
            EXPECT_EQ(b.bottom(), n.top() - 1);
            break;
        }
        // The one move counted is the drag that widened the neighbour.
        EXPECT_EQ(f.moves, 1) << "giving way is no drag";
    }

    TEST(Splitter, lineInvertsThePixelsBeneathAndLeavesThemOnCancel)
    {
        Form f(Align::Left);
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
        f.client->setPalette(pal);
        f.client->setAutoFillBackground(true);
        const QImage before = f.form.grab().toImage();
        f.drag(50);
        const QImage during = f.form.grab().toImage();
        // Each channel is inverted: 00 becomes ff and 80 becomes 7f. The line covers x 275 to 277,
        // so 276 is its middle and 280 lies clear of it.
        EXPECT_EQ(during.pixelColor(276, 100), QColor(0xff, 0xff, 0x7f));
        EXPECT_EQ(during.pixelColor(280, 100), QColor(0x00, 0x00, 0x80)) << "beside the line";
        sendKey(f.focused, Qt::Key_Escape);
        EXPECT_EQ(f.form.grab().toImage(), before);
    }

    TEST(Splitter, escapeCancelsAndTheNextReleaseDoesNothing)
    {
        Form f(Align::Left);
        f.drag(50);
        // The key is sent to the focused control yet reported as accepted, while that control
        // records nothing: the bar takes it on the way.
        EXPECT_TRUE(sendKey(f.focused, Qt::Key_Escape));
        EXPECT_FALSE(f.bar->isDragging());
        EXPECT_EQ(f.line(), nullptr);
        // A cancelled drag emits moved as well, although the size stays the same; a handler cannot
        // read the signal as a change of size.
        EXPECT_EQ(f.moves, 1);
        EXPECT_TRUE(f.focused->keys.isEmpty()) << "Escape belongs to the bar during a drag";

        // The mouse button is still down after Escape, so its release comes later and must neither
        // resize nor emit again.
        release(f.bar, f.along(50));
        EXPECT_EQ(f.neighbour->width(), 225);
        EXPECT_EQ(f.bar->x(), 225);
        EXPECT_EQ(f.moves, 1);

        // Once the drag is over, Escape is the control's own again.
        sendKey(f.focused, Qt::Key_Escape);
        EXPECT_EQ(f.focused->keys, QList<int> { Qt::Key_Escape });
    }

    TEST(Splitter, otherKeysReachTheFocusedControlAndTheDragGoesOn)
    {
        Form f(Align::Left);
        f.drag(50);
        sendKey(f.focused, Qt::Key_A);
        sendKey(f.focused, Qt::Key_Left);
        // Keys other than Escape pass through the bar untouched, in their order.
        EXPECT_EQ(f.focused->keys, (QList<int> { Qt::Key_A, Qt::Key_Left }));
        EXPECT_TRUE(f.bar->isDragging());
        release(f.bar, f.along(50));
        EXPECT_EQ(f.neighbour->width(), 275);
        EXPECT_EQ(f.moves, 1);
    }

    TEST(Splitter, releaseOfAnotherButtonAppliesTheSize)
    {
        Form f(Align::Left);
        f.drag(-25);
        // Whichever button is released ends the drag and applies 225 - 25 = 200. The left button's
        // own release then finds no drag and counts no second move.
        release(f.bar, f.along(-25), Qt::RightButton);
        EXPECT_FALSE(f.bar->isDragging());
        EXPECT_EQ(f.neighbour->width(), 200);
        EXPECT_EQ(f.moves, 1);
        release(f.bar, f.along(-25));
        EXPECT_EQ(f.moves, 1);
    }

    TEST(Splitter, onlyTheLeftButtonStartsADrag)
    {
        Form f(Align::Left);
        press(f.bar, f.along(0), Qt::RightButton);
        EXPECT_FALSE(f.bar->isDragging());
        release(f.bar, f.along(0), Qt::RightButton);
        EXPECT_EQ(f.moves, 0);
    }

    TEST(Splitter, noNeighbourNoDrag)
    {
        // Nothing to the left of a bar at the parent's left edge; no edge for None.
        QWidget form;
        form.resize(300, 200);
        auto* layout = new AlignLayout(&form);
        auto* atEdge = new TSplitter(&form);
        auto* loose = new TSplitter(&form);
        auto* client = new QWidget(&form);
        // The neighbour is looked for at the pixel before the bar, here x -1, where no child can
        // be.
        atEdge->setGeometry(0, 0, 3, 200);
        layout->add(atEdge, Align::Left);
        layout->add(client, Align::Client);
        layout->relayout();
        // This bar is not in the layout, so its edge is set directly. With None there is no side
        // on which to look.
        loose->setAlign(Align::None);
        loose->setGeometry(100, 50, 3, 50);
        int moves = 0;
        for (TSplitter* bar : { atEdge, loose }) {
            QObject::connect(bar, &TSplitter::moved, [&] { ++moves; });
            EXPECT_EQ(bar->findNeighbour(), nullptr);
            press(bar, QPoint(1, 5));
            moveTo(bar, QPoint(40, 5));
            EXPECT_FALSE(bar->isDragging());
            release(bar, QPoint(40, 5));
        }
        EXPECT_EQ(moves, 0);
        EXPECT_EQ(form.findChild<QWidget*>("splitterDragLine"), nullptr);
        // The client keeps all that the 3-pixel bar leaves, as no drag took place.
        EXPECT_EQ(client->geometry(), QRect(3, 0, 297, 200));
    }

    // The search goes by geometry alone; there is no layout here. For a bar at 100 the point is x
    // 99, the last pixel of the second widget, which covers 40 to 99; for a bar at 101 it is x
    // 100, just outside.
    TEST(Splitter, neighbourIsTheFirstChildHoldingThePoint)
    {
        QWidget form;
        form.resize(300, 200);
        auto* first = new QWidget(&form);
        auto* second = new QWidget(&form);
        auto* bar = new TSplitter(&form);
        first->setGeometry(0, 0, 50, 200);
        second->setGeometry(40, 0, 60, 200);
        bar->setGeometry(50, 0, 3, 200);
        EXPECT_EQ(bar->findNeighbour(), first) << "x 49 lies in both; the first created wins";
        delete first;
        bar->move(100, 0);
        EXPECT_EQ(bar->findNeighbour(), second);
        bar->move(101, 0);
        EXPECT_EQ(bar->findNeighbour(), nullptr) << "a right edge lies outside";
    }

    struct PaintCase {
        Align edge;
        bool beveled;
        // For a bar with a left edge the lines are columns, for one with a top edge rows.
        QColor expected[3]; // the bar's first, middle and last pixel line across its thickness
    };

    class SplitterPaint : public ::testing::TestWithParam<PaintCase> { };

    // Three different colours, so that a pixel tells which palette role painted it.
    const QColor kFill(0xc0, 0xc0, 0xc0);
    const QColor kLight(0xff, 0xff, 0xff);
    const QColor kDark(0x80, 0x80, 0x80);

    // With a bevel the first line is dark and the last light, leaving one line of fill in a bar 3
    // pixels thick; without it all three are fill.
    INSTANTIATE_TEST_SUITE_P(Bevels, SplitterPaint,
        ::testing::Values(PaintCase { Align::Left, false, { kFill, kFill, kFill } },
            PaintCase { Align::Left, true, { kDark, kFill, kLight } },
            PaintCase { Align::Top, true, { kDark, kFill, kLight } },
            PaintCase { Align::Top, false, { kFill, kFill, kFill } }));

    TEST_P(SplitterPaint, fillsWithTheParentsColourAndBevelsAcrossTheAxis)
    {
        const PaintCase& c = GetParam();
        QWidget parent;
        QPalette pal;
        pal.setColor(QPalette::Window, kFill);
        pal.setColor(QPalette::Light, kLight);
        pal.setColor(QPalette::Dark, kDark);
        parent.setPalette(pal);
        auto* bar = new TSplitter(&parent);
        bar->setAlign(c.edge);
        bar->setBeveled(c.beveled);
        const bool across = c.edge == Align::Left;
        // The thickness is set by hand, since no layout sizes the bar here.
        bar->resize(across ? QSize(3, 40) : QSize(40, 3));
        // grab() paints the bar into a pixmap without the parent being shown.
        const QImage image = bar->grab().toImage();
        for (int i = 0; i < 3; ++i) {
            // Along the bar, every pixel of one line has the same colour.
            for (int along = 0; along < 40; ++along) {
                const QPoint p = across ? QPoint(i, along) : QPoint(along, i);
                // An assertion stops at the first wrong pixel instead of reporting up to 120 of
                // them.
                ASSERT_EQ(image.pixelColor(p), c.expected[i]) << "line " << i << " at " << along;
            }
        }
    }

    TEST(Splitter, ownColourReplacesTheParents)
    {
        QWidget parent;
        auto* bar = new TSplitter(&parent);
        bar->setBeveled(false);
        bar->setColor(QColor(0, 0, 128));
        // Setting a colour also switches off the use of the parent's; no separate call is needed.
        EXPECT_FALSE(bar->parentColor());
        EXPECT_EQ(bar->grab().toImage().pixelColor(1, 1), QColor(0, 0, 128));
    }

} // namespace
} // namespace vereskon
