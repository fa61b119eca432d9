/*
 * Checks how a SongTree numbers, shows, selects and reports its items, using small trees whose
 * expected values can be worked out by hand. Three counts run side by side: items from 1 in
 * display order, lines from 0 over the same items, and rows from 0 over the items whose ancestors
 * are open. Tests start either from a closed tree, often built by addCatalogue, or from the opened
 * six items of OpenTreeTest, whose click reaction logs the selection it sees. Where a test counts
 * reactions to one operation, it selects first and resets the counter before the operation runs.
 */
#include "song_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vereskon {
namespace {

    // The lines come with a TAB for each level below the topics, so one comparison of vectors
    // checks order, text and depth together.
    std::vector<std::string> allLines(const SongTree& tree)
    {
        std::vector<std::string> out;
        for (int k = 0; k < tree.count(); ++k)
            out.push_back(tree.line(k));
        return out;
    }

    // Turns a failure into its message so that it can be compared as a string. Exceptions of other
    // types pass through and fail the test.
    std::string errorOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const OutlineError& e) {
            return e.what();
        }
        return "<no error>";
    }

    // Adds topics with the given numbers of songs the way the catalogue loader does: the first
    // song as the last child of the topic, the others as the last sibling of the song before.
    void addCatalogue(SongTree& tree, const std::vector<int>& songsPerTopic)
    {
        int c = tree.count();
        for (size_t t = 0; t < songsPerTopic.size(); ++t) {
            const std::string topic = "T" + std::to_string(t + 1);
            c = tree.addTopLevel(topic, makeName(topic + ".bmp"));
            // Kept apart because c moves on to each song as it is added. For counts 2, 0, 1 the
            // topics become items 1, 4 and 5, and the songs 2, 3 and 6.
            const int topicItem = c;
            for (int k = 1; k <= songsPerTopic[t]; ++k) {
                const std::string song = topic + "s" + std::to_string(k);
                c = k == 1 ? tree.addChild(topicItem, song, makeName(song + ".wav"))
                           : tree.addSibling(c, song, makeName(song + ".wav"));
            }
        }
    }

    // A(a1, a2), B(b1), C, every topic open: rows A 0, a1 1, a2 2, B 3, b1 4, C 5.
    class OpenTreeTest : public ::testing::Test {
    protected:
        // B is item 4 because A and its two songs come before it. The reaction is set last, so
        // nothing done while building the tree can be counted.
        void SetUp() override
        {
            tree.addTopLevel("A", nullptr);
            tree.addChild(1, "a1", nullptr);
            tree.addChild(1, "a2", nullptr);
            tree.addTopLevel("B", nullptr);
            tree.addChild(4, "b1", nullptr);
            tree.addTopLevel("C", nullptr);
            tree.open(1);
            tree.open(4);
            // The selection is read inside the reaction, so the tree must have settled its new row
            // and item before it calls.
            tree.setClickReaction([this] {
                ++reactions;
                seenSelection.push_back(tree.selectedItem());
            });
        }

        SongTree tree;
        int reactions = 0;
        std::vector<int> seenSelection;
    };

    TEST(SongTreeTest, catalogueOfTwoZeroAndOneSongs_numbersLevelsAndLines)
    {
        SongTree tree;
        addCatalogue(tree, { 2, 0, 1 });

        EXPECT_EQ(tree.count(), 6);
        EXPECT_EQ(allLines(tree),
            (std::vector<std::string> { "T1", "\tT1s1", "\tT1s2", "T2", "T3", "\tT3s1" }));
        const std::vector<int> levels = { 1, 2, 2, 1, 1, 2 };
        // A topic is its own topic; a song gives the item number of the level 1 item above it, so
        // item 6 gives 5.
        const std::vector<int> topics = { 1, 1, 1, 4, 5, 5 };
        const std::vector<bool> songs = { true, false, false, false, true, false };
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(tree.level(n), levels[static_cast<size_t>(n - 1)]);
            EXPECT_EQ(tree.topicOf(n), topics[static_cast<size_t>(n - 1)]);
            EXPECT_EQ(tree.hasSongs(n), songs[static_cast<size_t>(n - 1)]);
            EXPECT_FALSE(tree.isOpen(n));
        }
        EXPECT_EQ(tree.text(5), "T3");
        EXPECT_EQ(*tree.name(6), "T3s1.wav");
        EXPECT_EQ(*tree.lineName(3), "T2.bmp");
        EXPECT_EQ(tree.rowCount(), 3);
    }

    // The tree starts as T1 1, T1s1 2, T2 3, T2s1 4. After the first two adds T2 is item 5 with
    // its song at 6, so a sibling of 5 becomes 7, behind that song. Item 0 stands for the top
    // level in both add methods.
    TEST(SongTreeTest, addingInsideTheTree_renumbersTheItemsAfterIt)
    {
        SongTree tree;
        addCatalogue(tree, { 1, 1 });

        EXPECT_EQ(tree.addChild(1, "new", nullptr), 3);
        EXPECT_EQ(tree.addSibling(2, "newer", nullptr), 4);
        EXPECT_EQ(tree.addSibling(5, "last topic", nullptr), 7);
        EXPECT_EQ(tree.addChild(0, "top", nullptr), 8);
        EXPECT_EQ(tree.addSibling(0, "top too", nullptr), 9);
        EXPECT_EQ(allLines(tree),
            (std::vector<std::string> { "T1", "\tT1s1", "\tnew", "\tnewer", "T2", "\tT2s1",
                "last topic", "top", "top too" }));
    }

    TEST(SongTreeTest, everyOperation_failsWithItsMessage)
    {
        SongTree tree;
        addCatalogue(tree, { 1, 0 }); // T1, its song, T2
        const std::string invalid = "Invalid outline index";
        const std::string notFound = "Outline index not found";
        const struct {
            const char* what;
            std::function<void()> operation;
            std::string message;
        } cases[] = {
            { "item 0", [&] { tree.text(0); }, invalid },
            { "item beyond", [&] { tree.level(4); }, notFound },
            { "negative item", [&] { tree.isOpen(-1); }, notFound },
            { "topic of 0", [&] { tree.topicOf(0); }, invalid },
            { "has songs beyond", [&] { tree.hasSongs(4); }, notFound },
            { "line -1", [&] { tree.line(-1); }, invalid },
            { "line beyond", [&] { tree.line(3); }, notFound },
            { "name of line beyond", [&] { tree.lineName(3); }, notFound },
            { "attach beyond", [&] { tree.attachName(3, nullptr); }, notFound },
            { "child of -1", [&] { tree.addChild(-1, "x", nullptr); }, invalid },
            { "child beyond", [&] { tree.addChild(4, "x", nullptr); }, notFound },
            { "sibling of -1", [&] { tree.addSibling(-1, "x", nullptr); }, invalid },
            { "sibling beyond", [&] { tree.addSibling(4, "x", nullptr); }, notFound },
            { "delete -1", [&] { tree.deleteLine(-1); }, invalid },
            { "delete beyond", [&] { tree.deleteLine(3); }, notFound },
            { "select -1", [&] { tree.select(-1); }, "Invalid selection" },
            { "select beyond", [&] { tree.select(4); }, notFound },
            { "open 0", [&] { tree.open(0); }, invalid },
            { "close beyond", [&] { tree.close(4); }, notFound },
            { "open in closed", [&] { tree.open(2); }, "Parent must be expanded" },
            { "toggle in closed", [&] { tree.toggle(2); }, "Parent must be expanded" },
            { "row of 0", [&] { tree.rowOfItem(0); }, invalid },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(errorOf(c.operation), c.message);
        }
        EXPECT_EQ(tree.count(), 3) << "a failed add adds nothing";
    }

    // The two names are declared outside the block, so the batch and the tree are gone by the time
    // they are read. The batch is made for two names, and the third request goes past that count.
    TEST(NameBatchTest, namesOutliveTheBatchAndTheTree_andPastItsCountStandAlone)
    {
        AttachedName kept;
        AttachedName extra;
        {
            NameBatch batch(2);
            SongTree tree;
            tree.addTopLevel("A", batch.make("a.bmp"));
            tree.addChild(1, "x", batch.make("x.wav"));
            extra = batch.make("beyond.wav");
            kept = tree.name(2);
            EXPECT_EQ(*tree.name(1), "a.bmp");
        }
        EXPECT_EQ(*kept, "x.wav");
        EXPECT_EQ(*extra, "beyond.wav");
        // Tested while extra is still held, so a count of one shows that the two names share no
        // owner and that the tree has dropped its hold.
        EXPECT_EQ(kept.use_count(), 1);
    }

    TEST(SongTreeTest, emptyTree_selectsNothing)
    {
        SongTree tree;
        EXPECT_EQ(tree.selectedItem(), 0);
        // Item 0 is refused here, though in a tree with items select(0) goes to the first one.
        EXPECT_EQ(errorOf([&] { tree.select(0); }), "Invalid selection");
        EXPECT_EQ(tree.rowCount(), 0);
        EXPECT_EQ(tree.itemAtRow(0), 0);
        tree.moveCurrentRow(3);
        tree.clickRow(0);
        EXPECT_EQ(tree.currentRow(), 0);
    }

    TEST(SongTreeTest, depth_endsBelowLevel256)
    {
        SongTree tree;
        int n = tree.addTopLevel("1", nullptr);
        // Each item becomes the child of the one before, so item n stands at level n and its line
        // has n - 1 TABs.
        for (int level = 2; level <= 256; ++level)
            n = tree.addChild(n, std::to_string(level), nullptr);
        EXPECT_EQ(tree.level(n), 256);
        EXPECT_EQ(tree.line(255), std::string(255, '\t') + "256");

        EXPECT_EQ(
            errorOf([&] { tree.addChild(n, "257", nullptr); }), "Maximum outline depth exceeded");
        // The limit is on the level, not on the number of items: a child of item 256 would be at
        // level 257, but a sibling stays at 256.
        EXPECT_EQ(tree.addSibling(n, "256 too", nullptr), 257);
        EXPECT_EQ(tree.level(257), 256);
        EXPECT_EQ(tree.topicOf(257), 1);

        // Deep items keep the visibility rules: all rows show once every item is open.
        tree.openAll();
        EXPECT_EQ(tree.rowCount(), 257);
        EXPECT_EQ(tree.itemAtRow(200), 201);
        // Items 1 to 100 keep rows 0 to 99. Everything later lies below item 100, the extra
        // sibling 257 too, so it is hidden and closed.
        tree.close(100);
        EXPECT_EQ(tree.rowCount(), 100);
        EXPECT_FALSE(tree.isOpen(200));
    }

    TEST(SongTreeTest, deletingTopic_deletesItsSongsAndRenumbers)
    {
        SongTree tree;
        addCatalogue(tree, { 2, 1, 1 });
        const AttachedName kept = tree.name(2);

        tree.deleteLine(0);
        EXPECT_EQ(allLines(tree), (std::vector<std::string> { "T2", "\tT2s1", "T3", "\tT3s1" }));
        EXPECT_EQ(*kept, "T1s1.wav") << "names are never released while held";
        EXPECT_EQ(tree.topicOf(4), 3);
    }

    TEST(SongTreeTest, deletingTheLastSong_leavesTheTopicClosedWithoutSongs)
    {
        SongTree tree;
        addCatalogue(tree, { 1, 1 });
        tree.open(1);

        tree.deleteLine(1);
        EXPECT_FALSE(tree.hasSongs(1));
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_EQ(tree.addChild(1, "back", nullptr), 2);
        EXPECT_EQ(tree.rowOfItem(2), -1) << "a new song of the closed topic stays hidden";
    }

    // One deletion and what it must leave behind. selectBefore and selected are item numbers,
    // deleteLineK is a line counted from 0, and reactions counts the calls made by the deletion
    // alone.
    struct DeleteCase {
        const char* what;
        int selectBefore;
        int deleteLineK;
        int currentRow;
        int selected;
        int reactions;
    };

    class DeleteRowTest : public OpenTreeTest, public ::testing::WithParamInterface<DeleteCase> { };

    TEST_P(DeleteRowTest, currentRowAndSelection)
    {
        const DeleteCase& c = GetParam();
        tree.select(c.selectBefore);
        // Selecting may already have run the reaction, depending on whether it moved the row, so
        // the count starts again here.
        reactions = 0;
        tree.deleteLine(c.deleteLineK);
        EXPECT_EQ(tree.currentRow(), c.currentRow);
        EXPECT_EQ(reactions, c.reactions);
        EXPECT_EQ(tree.selectedItem(), c.selected);
    }

    // Two cases traced on the fixture's rows. With C selected, deleting C moves to its sibling B
    // at row 3, not to b1 at row 4 just above. With b1 selected at row 4, deleting a1 leaves A,
    // a2, B, b1, C; the row stays 4, now shows C as item 5, and no reaction runs.
    INSTANTIATE_TEST_SUITE_P(SongTreeTest, DeleteRowTest,
        ::testing::Values(
            // The row keeps its number and now shows the next sibling.
            DeleteCase { "song with a next sibling", 2, 1, 1, 2, 0 },
            DeleteCase { "topic with a next topic", 1, 0, 0, 1, 0 },
            // A last child hands the row back to its previous sibling or its parent.
            DeleteCase { "last song", 3, 2, 1, 2, 1 }, DeleteCase { "only song", 5, 4, 3, 4, 1 },
            DeleteCase { "last topic", 6, 5, 3, 4, 1 },
            // Rows above the current row vanish: the number stays, and now shows a later item.
            DeleteCase { "song above", 5, 1, 4, 5, 0 },
            // Rows vanish below the current row: it becomes the last row.
            DeleteCase { "topic above the last row", 6, 0, 2, 3, 1 },
            // Items after the selected one leave the selection alone.
            DeleteCase { "item below", 1, 5, 0, 1, 0 }),
        [](const ::testing::TestParamInfo<DeleteCase>& param) {
            std::string name = param.param.what;
            // GoogleTest accepts no blanks in a test name, so they are taken out; the names must
            // still differ from one another afterwards.
            std::erase(name, ' ');
            return name;
        });

    TEST_F(OpenTreeTest, deletingTheCurrentTopicFromASong_movesToTheNextTopic)
    {
        tree.select(2); // a1, row 1
        // Deleting A removes the selected song with it. Keeping row 1 would show b1, so the row
        // goes to 0, where B has taken the place of the deleted topic.
        tree.deleteLine(0);
        EXPECT_EQ(tree.currentRow(), 0);
        EXPECT_EQ(seenSelection.back(), 1);
        EXPECT_EQ(tree.text(tree.selectedItem()), "B");
    }

    // The second select(3) finds row 2 already current and stays silent. select(0) goes to row 0
    // and its item, so the reaction sees 3 and then 1.
    TEST_F(OpenTreeTest, select_runsTheReactionOnlyWhenTheRowChanges)
    {
        tree.select(3);
        tree.select(3);
        tree.select(0);
        EXPECT_EQ(reactions, 2);
        EXPECT_EQ(seenSelection, (std::vector<int> { 3, 1 }));
        EXPECT_EQ(tree.currentRow(), 0);
    }

    TEST_F(OpenTreeTest, selectingAHiddenSong_selectsItsTopicAndOpensNothing)
    {
        tree.close(1);
        tree.select(3);
        EXPECT_EQ(tree.selectedItem(), 1);
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_EQ(tree.currentRow(), 0);

        // How callers show a hidden song: select it, open the selection, select it again.
        tree.open(tree.selectedItem());
        // The first attempt stopped at the topic, so the song has to be selected again once the
        // topic is open.
        tree.select(3);
        EXPECT_EQ(tree.selectedItem(), 3);
        EXPECT_EQ(tree.currentRow(), 2);
    }

    // Closing A hides two rows, which takes b1 from row 4 to 2; the reaction runs although item 5
    // stays selected. Closing B then hides b1 itself, and B takes over at row 1.
    TEST_F(OpenTreeTest, closingHidesTheSelection_itsTopicTakesOverTheRow)
    {
        tree.select(5); // b1, row 4
        reactions = 0;
        seenSelection.clear();
        tree.close(1);
        EXPECT_EQ(tree.currentRow(), 2) << "the selection follows B up";
        EXPECT_EQ(tree.selectedItem(), 5);
        tree.close(4);
        EXPECT_EQ(tree.selectedItem(), 4);
        EXPECT_EQ(tree.currentRow(), 1);
        EXPECT_EQ(reactions, 2);
        EXPECT_EQ(seenSelection, (std::vector<int> { 5, 4 }));
    }

    TEST_F(OpenTreeTest, closing_closesEveryItemBelow)
    {
        // The new item is number 3 and pushes a2 to 4. Closing A must also close a1, so that
        // opening A again brings back a1 and a2 but not the item below a1.
        tree.addChild(2, "deep", nullptr); // below a1
        tree.open(2);
        tree.close(1);
        EXPECT_FALSE(tree.isOpen(2));
        EXPECT_EQ(errorOf([&] { tree.open(2); }), "Parent must be expanded");
        tree.toggle(1);
        EXPECT_TRUE(tree.isOpen(1));
        EXPECT_EQ(tree.rowOfItem(3), -1) << "deep stays hidden under the closed a1";
        EXPECT_EQ(tree.rowOfItem(4), 2) << "a2 follows a1 directly";
    }

    TEST_F(OpenTreeTest, openAllAndCloseAll)
    {
        tree.closeAll();
        EXPECT_EQ(tree.rowCount(), 3);
        for (int n = 1; n <= tree.count(); ++n)
            EXPECT_FALSE(tree.isOpen(n));

        tree.openAll();
        EXPECT_EQ(tree.rowCount(), 6);
        EXPECT_TRUE(tree.isOpen(1));
        EXPECT_FALSE(tree.isOpen(6)) << "an item without children stays as it was";

        // b1 is hidden by closeAll, so the selection falls back to its topic B, at row 1 once the
        // topics alone are shown.
        tree.select(5);
        tree.closeAll();
        EXPECT_EQ(tree.selectedItem(), 4);
        EXPECT_EQ(tree.currentRow(), 1);
    }

    // The argument is a target row, not a distance: the second move to row 2 changes nothing and
    // does not react. Targets outside the tree are pulled to the nearest end, 100 to row 5 and -5
    // to row 0. A click reacts even on the current row, but one below the last row is ignored.
    TEST_F(OpenTreeTest, keysMoveTheRowWithinBounds_clicksAlwaysReact)
    {
        tree.moveCurrentRow(2);
        tree.moveCurrentRow(2);
        tree.moveCurrentRow(100);
        tree.moveCurrentRow(-5);
        EXPECT_EQ(seenSelection, (std::vector<int> { 3, 6, 1 }));

        tree.clickRow(0);
        tree.clickRow(4);
        tree.clickRow(6); // below the last row
        EXPECT_EQ(seenSelection, (std::vector<int> { 3, 6, 1, 1, 5 }));
        EXPECT_EQ(tree.currentRow(), 4);
    }

    TEST_F(OpenTreeTest, addingAboveTheCurrentRow_keepsItOnItsItem)
    {
        tree.select(6); // C, row 5
        reactions = 0;
        // a3 becomes item 4 at row 3, so C moves from item 6 to 7 and from row 5 to 6. The row
        // number changes, yet no reaction runs, unlike when closing a topic moves the selection.
        tree.addChild(1, "a3", nullptr);
        EXPECT_EQ(tree.currentRow(), 6);
        EXPECT_EQ(tree.selectedItem(), 7);
        EXPECT_EQ(reactions, 0);
    }

    TEST_F(OpenTreeTest, clear_leavesNoSelectionAndRowZero)
    {
        tree.select(5);
        tree.clear();
        EXPECT_EQ(tree.count(), 0);
        EXPECT_EQ(tree.currentRow(), 0);
        EXPECT_EQ(tree.selectedItem(), 0);
        tree.addTopLevel("X", nullptr);
        // Nothing was selected; the first item counts as selected because it stands at the current
        // row 0.
        EXPECT_EQ(tree.selectedItem(), 1);
    }

    TEST_F(OpenTreeTest, changeListener_onceForEachBulkOperation)
    {
        int changes = 0;
        tree.setChangeListener([&] { ++changes; });
        // Taken before the bulk operations, so that copyLines has a full list to put back.
        const LineList lines = tree.lines();

        tree.openAll();
        tree.closeAll();
        tree.copyLines(lines);
        EXPECT_EQ(changes, 3);

        // The operations run in this order on one tree, and each relies on the state left before
        // it. With everything closed, after x is added and a1 deleted, item 4 is B at row 1, so
        // the select really moves off row 0.
        for (const auto& operation : std::vector<std::function<void()>> {
                 [&] { tree.addChild(1, "x", nullptr); }, [&] { tree.deleteLine(1); },
                 [&] { tree.select(4); }, [&] { tree.open(1); }, [&] { tree.clear(); } }) {
            changes = 0;
            operation();
            EXPECT_GE(changes, 1);
        }
    }

    TEST_F(OpenTreeTest, assignItems_replacesTheTreeAtTheGivenLevels)
    {
        tree.select(5);
        int changes = 0;
        tree.setChangeListener([&] { ++changes; });
        tree.assignItems({ { " A", makeName("a.bmp"), 1 }, { "\tx", makeName("x.wav"), 2 },
            { "B", nullptr, 1 } });
        // The second line has two TABs: one from its level 2 and one that belongs to the text
        // itself.
        EXPECT_EQ(allLines(tree), (std::vector<std::string> { " A", "\t\tx", "B" }))
            << "texts stay as given, blanks and TABs included";
        EXPECT_EQ(*tree.name(2), "x.wav");
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_EQ(tree.currentRow(), 0);
        EXPECT_EQ(tree.selectedItem(), 1) << "nothing selected: the current row's item";

        // Level 3 straight after level 1 skips a level, so the load stops there and C is not
        // reached. The earlier contents are gone by then, as the second failure shows by leaving
        // an empty tree.
        EXPECT_EQ(errorOf([&] {
            tree.assignItems({ { "A", nullptr, 1 }, { "b", nullptr, 3 }, { "C", nullptr, 1 } });
        }),
            "File load error");
        EXPECT_EQ(allLines(tree), (std::vector<std::string> { "A" }));
        EXPECT_EQ(errorOf([&] { tree.assignItems({ { "s", nullptr, 2 } }); }), "File load error");
        EXPECT_EQ(tree.count(), 0);
    }

} // namespace
} // namespace vereskon
