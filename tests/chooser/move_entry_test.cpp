/*
 * Checks how MoveEntry and MoveAll carry songs and topics from one SongTree to another, and where
 * RestoreSelection puts the selection afterwards. The table cases build both trees from text
 * notation, select a source item, move it and compare both trees as text, so order, depth and
 * names are checked together. Plain tests cover what the text cannot show, such as the identity of
 * a name or the open flag. The order of steps matters: the move takes its item from the source's
 * selection, so the tree must be built, opened where needed and selected before it, and the number
 * for RestoreSelection must be read before it too.
 */
#include "move_entry.h"
#include "song_tree.h"
#include "tree_notation.h"

#include <gtest/gtest.h>
#include <vector>

namespace vereskon {
namespace {

    using testing::buildTree;
    using testing::treeText;

    // googletest builds the test's full name from this string, so each "what" in a table must be
    // unique and made of ASCII letters, digits and underscores.
    template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& param)
    {
        return param.param.what;
    }

    // --- one move --------------------------------------------------------------------------------

    struct MoveCase {
        const char* what;
        const char* source;
        // Items are numbered from 1 in line order, topics and songs alike: in "A\n\tx\nB\n\ty"
        // item 2 is x and item 3 is B.
        int selected; // the source item that moves
        const char* destination;
        // Compared letter for letter with treeText; an empty string expects a tree with no items
        // left.
        const char* sourceAfter;
        const char* destinationAfter;
    };

    // googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // MoveCase. Without it a failure would print the struct's raw bytes.
    void PrintTo(const MoveCase& c, std::ostream* os)
    {
        *os << c.what;
    }

    class MoveEntryTest : public ::testing::TestWithParam<MoveCase> { };

    TEST_P(MoveEntryTest, movesTheSelectedItemIntoTheMatchingTopic)
    {
        const MoveCase& c = GetParam();
        SongTree source;
        SongTree destination;
        buildTree(source, c.source);
        buildTree(destination, c.destination);
        source.openAll(); // a song can be selected only where it shows
        source.select(c.selected);

        // Trace of the first song case: x is item 2 and the destination is empty, so A is appended
        // there with x under it. A then has no songs left in the source and goes as well, which
        // leaves "B\n\ty".
        MoveEntry(source, destination);

        EXPECT_EQ(treeText(source), c.sourceAfter);
        EXPECT_EQ(treeText(destination), c.destinationAfter);
    }

    // Names: every item is named after its text unless the notation says "|name", so a merged
    // topic that shows no name kept its own, and one that shows "|A.n" took the source's.
    INSTANTIATE_TEST_SUITE_P(Songs, MoveEntryTest,
        ::testing::Values(MoveCase { "theOnlySongOfATopic_takesTheTopicAlong", "A\n\tx\nB\n\ty", 2,
                              "", "B\n\ty", "A\n\tx" },
            MoveCase { "topicMissing_isAppendedLastWithItsPicture", "A|a.bmp\n\tx\n\ty", 3,
                "B\n\tz\nC", "A|a.bmp\n\tx", "B\n\tz\nC\nA|a.bmp\n\ty" },
            MoveCase { "topicPresent_songGoesAfterItsLastSong_fromTheTop", "A\n\tx\n\ty", 2,
                "A\n\tp\n\tq\nB\n\tz", "A\n\ty", "A\n\tp\n\tq\n\tx\nB\n\tz" },
            MoveCase { "topicPresent_songGoesAfterItsLastSong_fromTheBottom", "A\n\tx\n\ty", 3,
                "B\n\tz\nA\n\tp", "A\n\tx", "B\n\tz\nA\n\tp\n\ty" },
            MoveCase { "topicPresentWithoutSongs_songBecomesItsFirst", "A\n\tx", 2, "B\nA\nC", "",
                "B\nA\n\tx\nC" },
            MoveCase { "topicInOtherLetterCase_keepsItsOwnTextAndName", "rock\n\tx", 2,
                "ROCK|r.bmp\n\tp", "", "ROCK|r.bmp\n\tp\n\tx" },
            MoveCase { "cyrillicTopicInOtherLetterCase_merges", "\xEC\xE8\xF0\n\tx", 2,
                "\xCC\xC8\xD0\n\tp", "", "\xCC\xC8\xD0\n\tp\n\tx" },
            MoveCase { "twoTopicsOfThatText_theFirstReceives", "A\n\tx", 2, "A\n\tp\nB\na\n\tq", "",
                "A\n\tp\n\tx\nB\na\n\tq" },
            MoveCase { "songTitleEqualToATopic_isNotTakenForIt", "A\n\tB", 2, "C\n\tA", "",
                "C\n\tA\nA\n\tB" }),
        caseName<MoveCase>);

    // Here the selected number is a topic's, so its songs travel with it. In
    // withSongs_intoTopicWithoutSongs that number is 2, because B without songs is item 1; x and y
    // then land under the destination's A, ahead of B.
    INSTANTIATE_TEST_SUITE_P(Topics, MoveEntryTest,
        ::testing::Values(
            MoveCase { "withSongs_intoTopicWithSongs_landAfterThemInOrder", "A\n\tx\n\ty\nB\n\tz",
                1, "C\nA\n\tp\n\tq\nD\n\tr", "B\n\tz", "C\nA\n\tp\n\tq\n\tx\n\ty\nD\n\tr" },
            MoveCase { "withSongs_intoTheLastTopic", "A\n\tx\n\ty", 1, "C\nA\n\tp", "",
                "C\nA\n\tp\n\tx\n\ty" },
            MoveCase { "withSongs_intoTopicWithoutSongs_becomeItsSongs", "B\nA\n\tx\n\ty", 2,
                "A\nB\n\tr", "B", "A\n\tx\n\ty\nB\n\tr" },
            MoveCase { "withSongs_topicMissing_isAppendedWhole", "A|a.bmp\n\tx\n\ty", 1, "B", "",
                "B\nA|a.bmp\n\tx\n\ty" },
            MoveCase { "withSongs_otherLetterCase_keepsTheDestinationTopic", "a|a.bmp\n\tx", 1,
                "A|b.bmp\n\tp\nC", "", "A|b.bmp\n\tp\n\tx\nC" },
            MoveCase { "withSongs_twoTopicsOfThatText_theFirstReceives", "A\n\tx", 1,
                "A\nB\nA\n\tq", "", "A\n\tx\nB\nA\n\tq" },
            MoveCase { "withoutSongs_topicMissing_addsAnEmptyTopic", "A\nB\n\tz", 1, "C", "B\n\tz",
                "C\nA" },
            MoveCase { "withoutSongs_topicPresent_addsNothing", "A\nB\n\tz", 1, "a\n\tp", "B\n\tz",
                "a\n\tp" },
            MoveCase {
                "fromTheMiddleOfTheSource", "A\n\tx\nB\n\ty\nC", 3, "", "A\n\tx\nC", "B\n\ty" }),
        caseName<MoveCase>);

    // Compares pointers, since a name rebuilt from the same string would pass a comparison of
    // text.
    TEST(MoveEntry, handsOverTheSameAttachedNames)
    {
        SongTree source;
        SongTree destination;
        buildTree(source, "A\n\tx\n\ty\nB\n\tz");
        buildTree(destination, "B\n\tp");
        // Taken before the moves, while the numbers still fit: A 1, x 2, y 3, B 4, z 5.
        const AttachedName topic = source.name(1);
        const AttachedName x = source.name(2);
        const AttachedName z = source.name(5);

        source.select(1);
        MoveEntry(source, destination); // A appended, x and y under it
        // The first move left "B\n\tz", so z, item 5 before, is now item 2.
        source.select(2);
        MoveEntry(source, destination); // z into B

        // An ASSERT, because the numbers below rely on this layout: z is item 3, A is 4 and x is
        // 5.
        ASSERT_EQ(treeText(destination), "B\n\tp\n\tz\nA\n\tx\n\ty");
        EXPECT_EQ(destination.name(4).get(), topic.get());
        EXPECT_EQ(destination.name(5).get(), x.get());
        EXPECT_EQ(destination.name(3).get(), z.get());
    }

    TEST(MoveEntry, everyMovedItemArrivesClosed)
    {
        SongTree source;
        SongTree destination;
        buildTree(source, "A\n\tx\n\ty");
        // A is open in the source, so a move that carried the open flag along would fail the check
        // below.
        source.open(1);
        source.select(1);
        MoveEntry(source, destination);
        EXPECT_FALSE(destination.isOpen(1));
    }

    // --- everything ------------------------------------------------------------------------------

    TEST(MoveAll, movesTopicsFromTheTopMergingOrAppendingEach)
    {
        SongTree source;
        SongTree destination;
        buildTree(source, "A\n\tx\nB\nC\n\ty\n\tz");
        buildTree(destination, "c|c.bmp\n\tp\nA");

        // A finds its namesake and brings x, B has none and is appended last, and C meets "c",
        // whose text and name stay while y and z go after p.
        MoveAll(source, destination);

        EXPECT_EQ(source.count(), 0);
        EXPECT_EQ(treeText(destination), "c|c.bmp\n\tp\n\ty\n\tz\nA\n\tx\nB");
    }

    TEST(MoveAll, thereAndBack_keepsEverySongInTheOrderOfTheTreeInBetween)
    {
        SongTree left;
        SongTree right;
        buildTree(left, "A\n\tx\nB\n\ty\n\tz");
        buildTree(right, "C\n\tq");

        // After this the right tree reads C, A, B. The way back fills an empty left tree from the
        // top, so C with q now comes first there.
        MoveAll(left, right);
        MoveAll(right, left);

        EXPECT_EQ(right.count(), 0);
        EXPECT_EQ(treeText(left), "C\n\tq\nA\n\tx\nB\n\ty\n\tz");
    }

    TEST(MoveAll, anEmptySourceChangesNothing)
    {
        SongTree source;
        SongTree destination;
        buildTree(destination, "A\n\tx");
        MoveAll(source, destination);
        EXPECT_EQ(treeText(destination), "A\n\tx");
    }

    // --- the selection after a move --------------------------------------------------------------

    struct SelectionCase {
        const char* what;
        const char* source;
        // Item numbers, opened in the listed order. Opening does not renumber anything, as songs
        // of closed topics are counted too.
        std::vector<int> open; // items opened before the move
        int selected;
        int countAfter;
        // 0 stands for no selection, as in a tree with no items.
        int selectedAfter;
    };

    void PrintTo(const SelectionCase& c, std::ostream* os)
    {
        *os << c.what;
    }

    class SelectionAfterMoveTest : public ::testing::TestWithParam<SelectionCase> { };

    // As "Добавить" does it: remember the selected number, move, select near that number.
    TEST_P(SelectionAfterMoveTest, selectsNearTheOldNumberBelowTheLastItem)
    {
        const SelectionCase& c = GetParam();
        SongTree source;
        SongTree destination;
        buildTree(source, c.source);
        for (int n : c.open)
            source.open(n);
        source.select(c.selected);

        // Read back from the tree and not taken from c.selected, because a song inside a closed
        // topic cannot hold the selection.
        const int old = source.selectedItem();
        MoveEntry(source, destination);
        RestoreSelection(source, old);

        EXPECT_EQ(source.count(), c.countAfter);
        EXPECT_EQ(source.selectedItem(), c.selectedAfter);
    }

    // In the first case b2, item 5, leaves four items; 5 is past the end, so the next to last,
    // item 3, is selected. With a single item left there is no next to last, and item 1 is taken.
    // In the last case 4 is past the three items left, and the place near it lies inside the
    // closed A, so A itself is selected.
    INSTANTIATE_TEST_SUITE_P(Cases, SelectionAfterMoveTest,
        ::testing::Values(SelectionCase { "beyondTheEnd_selectsTheNextToLastItem",
                              "A\n\ta1\nB\n\tb1\n\tb2", { 3 }, 5, 4, 3 },
            SelectionCase { "oneItemLeft_selectsIt", "A\nB\n\tx", {}, 3, 1, 1 },
            SelectionCase { "noneLeft_selectsNothing", "A\n\tx", {}, 2, 0, 0 },
            SelectionCase { "withinRange_keepsTheNumber", "A\n\tx\n\ty\n\tz", { 1 }, 2, 3, 2 },
            SelectionCase { "firstTopicMoved_selectsTheNextTopic", "A\n\tx\nB\n\ty", {}, 1, 2, 1 },
            SelectionCase {
                "numberInsideAClosedTopic_selectsTheTopic", "A\n\tx\n\ty\nB\n\tz", {}, 4, 3, 1 }),
        caseName<SelectionCase>);

    TEST(RestoreSelection, zeroSelectsTheFirstItemAndAnEmptyTreeStaysEmpty)
    {
        SongTree tree;
        RestoreSelection(tree, 0);
        EXPECT_EQ(tree.selectedItem(), 0);
        RestoreSelection(tree, 7);
        EXPECT_EQ(tree.selectedItem(), 0);

        buildTree(tree, "A\n\tx\nB");
        // Starts from item 3, so that a RestoreSelection that did nothing could not pass for one
        // that selects item 1.
        tree.select(3);
        RestoreSelection(tree, 0);
        EXPECT_EQ(tree.selectedItem(), 1);
    }

} // namespace
} // namespace vereskon
