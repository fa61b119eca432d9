/*
 * Drives a SongTreeView with mouse, key and help events and checks what becomes of the SongTree
 * behind it, of the scroll position and of the painted pixels. The fixture joins the two with
 * setTree(), so input to the view changes the tree's selection and open topics, and the tree's
 * click reaction logs the selected item. Mouse events go to the viewport, keys to the view itself.
 * Rows and items are numbered differently: rows count from 0 over what is in sight, items from 1
 * over everything added.
 */
#include "input_events.h"
#include "song_tree.h"
#include "error_report.h"
#include "song_tree_view.h"

#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using test::doubleClick;
    using test::press;
    using test::sendKey;

    // Must equal the view's row height in pixels, because the tests turn rows into points with it:
    // row 1 is hit at y = 19 + 9 = 28.
    constexpr int kRow = 19;

    QPoint onRow(int row)
    {
        return QPoint(40, row * kRow + kRow / 2);
    }

    // Topic A with songs a1 and a2, topic B with b1, topic C without songs; all closed,
    // so the rows are A, B, C.
    class SongTreeViewTest : public ::testing::Test {
    protected:
        // Items are numbered in the order of adding, closed or not: A 1, a1 2, a2 3, B 4, b1 5, C
        // 6. The tests use these numbers literally, so a new item belongs at the end.
        void SetUp() override
        {
            const int a = tree.addTopLevel("A", makeName("a.bmp"));
            tree.addChild(a, "a1", makeName("a1.wav"));
            tree.addChild(a, "a2", makeName("a2.wav"));
            const int b = tree.addTopLevel("B", makeName("b.bmp"));
            tree.addChild(b, "b1", makeName("b1.wav"));
            tree.addTopLevel("C", makeName("c.bmp"));
            tree.setClickReaction([this] { clicks.push_back(tree.selectedItem()); });
            view.resize(200, 120);
            view.show();
            view.setTree(&tree);
            ErrorReport::setPresenter([this](const QString& text) { errors.push_back(text); });
        }

        // The presenter captures this fixture and is set through a static call, so it has to be
        // cleared before the fixture is destroyed.
        void TearDown() override { ErrorReport::setPresenter({}); }

        QWidget* viewport() const { return view.viewport(); }

        // Declared before the view, so that the view holding its address is destroyed first.
        SongTree tree;
        SongTreeView view;
        std::vector<int> clicks; // the selected item at each run of the click reaction
        std::vector<QString> errors; // reports posted by the view
    };

    TEST_F(SongTreeViewTest, clickSelectsTheRowAndRunsTheReaction)
    {
        press(viewport(), onRow(1));
        EXPECT_EQ(tree.currentRow(), 1);
        // With A closed, row 1 is topic B, which is item 4.
        EXPECT_EQ(tree.selectedItem(), 4);
        EXPECT_EQ(clicks, std::vector<int> { 4 });

        press(viewport(), onRow(1));
        EXPECT_EQ(clicks, (std::vector<int> { 4, 4 })) << "a click on the current row runs it too";

        press(viewport(), onRow(3));
        press(viewport(), onRow(1), Qt::RightButton);
        EXPECT_EQ(clicks.size(), 2u) << "below the last row, or another button: nothing";
        EXPECT_EQ(tree.currentRow(), 1);
    }

    TEST_F(SongTreeViewTest, doubleClickRunsTheHandlerThenTogglesTheItemSelectedThen)
    {
        std::vector<bool> openAtSignal;
        QObject::connect(
            &view, &SongTreeView::doubleClicked, [&] { openAtSignal.push_back(tree.isOpen(1)); });
        // A double click arrives as a press followed by the double-click event, and the test keeps
        // that order.
        press(viewport(), onRow(0));
        doubleClick(viewport(), onRow(0));
        EXPECT_EQ(openAtSignal, std::vector<bool> { false });
        EXPECT_TRUE(tree.isOpen(1));
        // The signal came while A was still closed; opening it afterwards adds two songs to the
        // three topics.
        EXPECT_EQ(tree.rowCount(), 5);

        // The handler moves the selection: the item it selected is the one toggled.
        QObject::disconnect(&view, &SongTreeView::doubleClicked, nullptr, nullptr);
        QObject::connect(&view, &SongTreeView::doubleClicked, [&] { tree.select(4); });
        doubleClick(viewport(), onRow(0));
        EXPECT_TRUE(tree.isOpen(1));
        EXPECT_TRUE(tree.isOpen(4));
        QCoreApplication::processEvents(); // reports are posted
        EXPECT_TRUE(errors.empty());
    }

    TEST_F(SongTreeViewTest, enterReportsTheKeyFirstThenTogglesTheCurrentRow)
    {
        std::vector<std::pair<int, bool>> seen; // key code, topic open when reported
        QObject::connect(&view, &SongTreeView::keyDown,
            [&](int key, Qt::KeyboardModifiers) { seen.emplace_back(key, tree.isOpen(1)); });
        // Nothing has been selected yet, so the key acts on row 0, the current row of a freshly
        // set tree.
        sendKey(&view, Qt::Key_Return);
        EXPECT_TRUE(tree.isOpen(1));
        sendKey(&view, Qt::Key_Enter);
        EXPECT_FALSE(tree.isOpen(1));
        // Both Enter keys are reported as 13, and each report shows the topic's state before the
        // toggle.
        EXPECT_EQ(seen, (std::vector<std::pair<int, bool>> { { 13, false }, { 13, true } }));
    }

    TEST_F(SongTreeViewTest, navigationKeysMoveTheCurrentRow)
    {
        tree.open(1); // rows: A a1 a2 B C, items 1 2 3 4 6
        // Three whole rows in sight, so a page moves two.
        view.resize(view.size() - view.viewport()->size() + QSize(200, 3 * kRow));
        const struct {
            int key;
            int row;
        } steps[] = {
            { Qt::Key_Down, 1 },
            { Qt::Key_Down, 2 },
            { Qt::Key_Up, 1 },
            { Qt::Key_End, 4 },
            { Qt::Key_Down, 4 },
            { Qt::Key_Home, 0 },
            { Qt::Key_Up, 0 },
            { Qt::Key_PageDown, 2 },
            { Qt::Key_PageDown, 4 },
            { Qt::Key_PageUp, 2 },
        };
        for (const auto& s : steps) {
            sendKey(&view, s.key);
            EXPECT_EQ(tree.currentRow(), s.row) << "key " << s.key;
            EXPECT_GE(tree.currentRow(), view.topRow()) << "key " << s.key;
            EXPECT_LT(tree.currentRow(), view.topRow() + view.visibleRowCount());
        }
        // Ten keys give eight entries: Down at the last row and Up at the first change nothing.
        // The others land on rows 1, 2, 1, 4, 0, 2, 4, 2, which are items 2, 3, 2, 6, 1, 3, 6, 3.
        EXPECT_EQ(clicks, (std::vector<int> { 2, 3, 2, 6, 1, 3, 6, 3 }))
            << "the reaction runs only when the row changes";
    }

    TEST_F(SongTreeViewTest, rightOpensLeftClosesOrGoesUpToTheTopic)
    {
        sendKey(&view, Qt::Key_Right);
        EXPECT_TRUE(tree.isOpen(1));
        sendKey(&view, Qt::Key_Down);
        EXPECT_EQ(tree.selectedItem(), 2);
        // On a song, Left moves to its topic and leaves it open; a second Left, now on the topic,
        // closes it.
        sendKey(&view, Qt::Key_Left);
        EXPECT_EQ(tree.selectedItem(), 1);
        EXPECT_TRUE(tree.isOpen(1));
        sendKey(&view, Qt::Key_Left);
        EXPECT_FALSE(tree.isOpen(1));
    }

    TEST_F(SongTreeViewTest, hintOverTheRowsIsTheViewsToolTip)
    {
        view.setToolTip(QStringLiteral("Topic B"));
        QHelpEvent help(QEvent::ToolTip, onRow(0), viewport()->mapToGlobal(onRow(0)));
        // The pointer is over topic A while the hint names B: the text comes from the view and not
        // from the row beneath.
        QApplication::sendEvent(viewport(), &help);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Topic B"));
        QToolTip::hideText();

        // A title that looks like markup is shown as it is written.
        view.setToolTip(QStringLiteral("<b>Topic</b> & co"));
        QApplication::sendEvent(viewport(), &help);
        QTextDocument shown;
        // The tool tip may hold escaped markup, so it is rendered as HTML and read back as plain
        // text, which is what the user sees.
        shown.setHtml(QToolTip::text());
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("<b>Topic</b> & co"));
        QToolTip::hideText();
    }

    // Letters and digits give their own character code, and keys that have no code here give 0.
    TEST(SongTreeView, virtualKeyCodes)
    {
        const std::pair<int, int> cases[] = { { Qt::Key_Return, 13 }, { Qt::Key_Enter, 13 },
            { Qt::Key_Space, 32 }, { Qt::Key_Escape, 27 }, { Qt::Key_PageUp, 33 },
            { Qt::Key_PageDown, 34 }, { Qt::Key_End, 35 }, { Qt::Key_Home, 36 },
            { Qt::Key_Left, 37 }, { Qt::Key_Up, 38 }, { Qt::Key_Right, 39 }, { Qt::Key_Down, 40 },
            { Qt::Key_A, 'A' }, { Qt::Key_5, '5' }, { Qt::Key_F3, 114 }, { Qt::Key_Shift, 0 },
            { Qt::Key_MediaPlay, 0 } };
        for (const auto& [qt, code] : cases)
            EXPECT_EQ(SongTreeView::virtualKey(qt), code) << "Qt key " << qt;
    }

    TEST_F(SongTreeViewTest, keepsTheCurrentRowInSightAfterEveryChange)
    {
        for (int i = 0; i < 200; ++i)
            tree.addTopLevel("T" + std::to_string(i), makeName("t.bmp"));
        // An item number, not a row: the three songs in closed topics are not shown and rows count
        // from 0, so item 150 stands on row 146, far below the first page.
        tree.select(150);
        EXPECT_LE(view.topRow(), tree.currentRow());
        EXPECT_GT(view.topRow() + view.visibleRowCount(), tree.currentRow());
        // The scroll bar counts rows, and its maximum leaves the last page full.
        EXPECT_EQ(view.verticalScrollBar()->maximum(), tree.rowCount() - view.visibleRowCount());

        tree.clear();
        EXPECT_EQ(view.topRow(), 0);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
        clicks.clear();
        press(viewport(), onRow(0));
        EXPECT_TRUE(clicks.empty()) << "an empty tree has no rows to click";
    }

    TEST_F(SongTreeViewTest, paintsTheCurrentRowHighlightedAndTheTreeLines)
    {
        QPalette pal;
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Highlight, Qt::red);
        view.setPalette(pal);
        tree.select(4); // row 1
        const QImage image = viewport()->grab().toImage();
        // Reads image pixels as widget coordinates, which holds at a pixel ratio of 1.
        auto at = [&](int x, int row, int dy) { return image.pixelColor(x, row * kRow + dy); };

        // Just left of the text, inside its highlight.
        EXPECT_EQ(at(32, 1, kRow / 2), QColor(Qt::red));
        EXPECT_EQ(at(32, 0, kRow / 2), QColor(Qt::white));
        EXPECT_EQ(at(32, 2, kRow / 2), QColor(Qt::white));

        // The top-level column: the first item starts at its middle, the last ends there.
        const int column = 7;
        // The middle of a row is at 9, so 2 lies above it and 17 below: the line is missing above
        // the middle of row 0 and below that of row 2.
        EXPECT_EQ(at(column, 0, 2), QColor(Qt::white));
        EXPECT_EQ(at(column, 0, kRow - 2), QColor(Qt::black));
        EXPECT_EQ(at(column, 1, 2), QColor(Qt::black));
        EXPECT_EQ(at(column, 2, 2), QColor(Qt::black));
        EXPECT_EQ(at(column, 2, kRow - 2), QColor(Qt::white));
    }

} // namespace
} // namespace vereskon
