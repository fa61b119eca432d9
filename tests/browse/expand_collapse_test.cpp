/*
 * Drives the expand and collapse commands on a small song tree with real Qt controls, without the
 * main window. Each command changes the tree and then the menu caption and the two buttons, and
 * toggle picks its direction from that caption. The tree's click reaction calls back into the
 * commands, so a move of the selection also updates the tooltip of the view. Items are numbered
 * from 1 in the order they are added, whether visible or not, while rows count only what open
 * topics show.
 */
#include "ansi_text.h"
#include "expand_collapse.h"
#include "song_tree.h"

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // The text names the command that comes next and so doubles as the state; the & before the
    // access key is part of the comparison.
    const QString kExpandNext = QStringLiteral("Р&аскрыть все");
    const QString kCollapseNext = QStringLiteral("З&акрыть все");

    // Turns a UTF-8 literal into the byte string the tree is filled with.
    std::string cp(const char* utf8)
    {
        return fromUnicode(QString::fromUtf8(utf8));
    }

    // The controls as start-up leaves them, and a tree whose click reaction runs the topic hint,
    // as the main window binds it.
    //   1 Утро (2 Заря, 3 Туман)   4 Вечер (5 Костёр)   6 Пустая тема
    class ExpandCollapseTest : public ::testing::Test {
    protected:
        // The caption and the disabled second button are set here because toggle and the checks
        // depend on them from the start.
        ExpandCollapseTest()
        {
            menuItem.setText(kExpandNext);
            sBut2.setEnabled(false);
            const int morning = tree.addTopLevel(cp("Утро"), nullptr);
            tree.addChild(morning, cp("Заря"), nullptr);
            tree.addChild(morning, cp("Туман"), nullptr);
            const int evening = tree.addTopLevel(cp("Вечер"), nullptr);
            tree.addChild(evening, cp("Костёр"), nullptr);
            tree.addTopLevel(cp("Пустая тема"), nullptr);
            tree.setClickReaction([this] { commands.showTopicHint(); });
        }

        // The three controls must agree: with true the menu offers to collapse, sBut1 is off and
        // sBut2 on; with false it is the other way round.
        void expectCollapseNext(bool collapseNext)
        {
            EXPECT_EQ(menuItem.text(), collapseNext ? kCollapseNext : kExpandNext);
            EXPECT_EQ(sBut1.isEnabled(), !collapseNext);
            EXPECT_EQ(sBut2.isEnabled(), collapseNext);
        }

        // Goes through the row because row numbers shift as topics open and close, while item
        // numbers stay.
        int currentItem() const { return tree.itemAtRow(tree.currentRow()); }

        SongTree tree;
        QWidget view;
        QAction menuItem;
        QToolButton sBut1;
        QToolButton sBut2;
        // Declared last, since it is built from the tree and the controls above.
        ExpandCollapse commands { tree, &view, &menuItem, &sBut1, &sBut2 };
    };

    TEST_F(ExpandCollapseTest, toggleTwice_opensTheWholeTreeThenClosesIt)
    {
        commands.toggle();
        // Three topics and three songs; closed again, only the three topics have rows.
        EXPECT_EQ(tree.rowCount(), 6);
        EXPECT_TRUE(tree.isOpen(1));
        EXPECT_TRUE(tree.isOpen(4));
        expectCollapseNext(true);

        commands.toggle();
        EXPECT_EQ(tree.rowCount(), 3);
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_FALSE(tree.isOpen(4));
        expectCollapseNext(false);
    }

    TEST_F(ExpandCollapseTest, toggle_expandsOnlyForTheExactCaption)
    {
        const std::pair<const char*, bool> cases[] = {
            { "Р&аскрыть все", true },
            { "Раскрыть все", false }, // without the access key
            { "&Раскрыть все", false },
            { "р&аскрыть все", false },
            { "Р&аскрыть все ", false },
            { "З&акрыть все", false },
        };
        for (const auto& [caption, expands] : cases) {
            SCOPED_TRACE(caption);
            // One topic open and one closed, so neither outcome is there beforehand: expanding has
            // to open 4, collapsing has to close 1. The caption is set anew each time because
            // toggle rewrites it.
            tree.closeAll();
            tree.open(1);
            menuItem.setText(QString::fromUtf8(caption));
            commands.toggle();
            EXPECT_EQ(tree.isOpen(4), expands);
            EXPECT_EQ(tree.isOpen(1), expands);
            expectCollapseNext(expands);
        }
    }

    TEST_F(ExpandCollapseTest, collapseAll_givesTheSelectionOfASongToItsTopic)
    {
        // Item selected before, item expected after: songs 2 and 3 pass to topic 1, song 5 to
        // topic 4, and topics keep the selection.
        const std::pair<int, int> cases[]
            = { { 2, 1 }, { 3, 1 }, { 5, 4 }, { 1, 1 }, { 4, 4 }, { 6, 6 } };
        for (const auto& [selected, after] : cases) {
            SCOPED_TRACE(selected);
            // The previous round closed every topic, so they are opened again to give the songs
            // their rows.
            commands.expandAll();
            tree.select(selected);
            commands.collapseAll();
            EXPECT_EQ(tree.selectedItem(), after);
            EXPECT_EQ(currentItem(), after);
            EXPECT_EQ(tree.rowCount(), 3);
        }
    }

    TEST_F(ExpandCollapseTest, stateRecordsTheLastCommand_notTopicsClosedByHand)
    {
        commands.expandAll();
        tree.select(5);
        // Both topics are now closed, yet the caption still offers to collapse, so the next toggle
        // collapses and does not reopen them.
        tree.close(1);
        tree.close(4);
        expectCollapseNext(true);

        commands.toggle(); // collapse all: nothing left to close
        EXPECT_EQ(tree.selectedItem(), 4);
        EXPECT_EQ(tree.rowCount(), 3);
        expectCollapseNext(false);

        tree.open(4); // opened by hand, or by playback
        expectCollapseNext(false);
    }

    TEST_F(ExpandCollapseTest, hint_namesTheTopicOfTheItemClickedOrReached)
    {
        EXPECT_EQ(view.toolTip(), QString()) << "empty until the first click";
        commands.expandAll();
        const std::pair<int, const char*> clicks[] = { { 5, "Вечер" }, { 1, "Утро" }, { 3, "Утро" },
            { 6, "Пустая тема" }, { 4, "Вечер" } };
        // Every topic is open here, so each song has a row to click. Song 5 gives the name of
        // topic 4, while topic 6, which has no songs, gives its own.
        for (const auto& [item, topic] : clicks) {
            tree.clickRow(tree.rowOfItem(item));
            EXPECT_EQ(view.toolTip(), QString::fromUtf8(topic)) << "click on item " << item;
        }

        // The hint follows the current item however it is reached: by moving the row, through a
        // collapse, or by a selection from code.
        tree.moveCurrentRow(tree.rowOfItem(2)); // the keys
        EXPECT_EQ(view.toolTip(), QStringLiteral("Утро"));
        commands.collapseAll(); // the selection moves from the song to its topic
        EXPECT_EQ(view.toolTip(), QStringLiteral("Утро"));
        tree.select(6); // the program selects
        EXPECT_EQ(view.toolTip(), QStringLiteral("Пустая тема"));
    }

    TEST_F(ExpandCollapseTest, emptyTree_switchesTheStateAndLeavesTheHint)
    {
        commands.showTopicHint();
        // A known text, so that any write to the tooltip by the calls below would show.
        view.setToolTip(QStringLiteral("Утро"));
        tree.clear();
        // With no items there is nothing to open or close, but the caption and buttons still
        // switch on each call.
        commands.toggle();
        EXPECT_EQ(tree.count(), 0);
        expectCollapseNext(true);
        commands.toggle();
        EXPECT_EQ(tree.count(), 0);
        expectCollapseNext(false);
        commands.showTopicHint();
        EXPECT_EQ(view.toolTip(), QStringLiteral("Утро"));
    }

} // namespace
} // namespace vereskon
