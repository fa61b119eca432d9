// Topics move between the chooser's trees whole. These tests hold the moves to what moving
// them one song at a time gives, the way the chooser always moved them, on many random pairs
// of trees: items, names, open flags, rows, the current row and the selection alike.
#include "move_entry.h"
#include "song_tree.h"
#include "tree_notation.h"

#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <vector>

namespace vereskon {
namespace {

    using testing::buildTree;
    using testing::treeText;

    // Topics are at level 1 and songs at level 2; the random trees may also hold items at level 3,
    // below a song.
    constexpr int kSongLevel = 2;

    // --- the moves one song at a time, through the tree's public operations ------------------

    void appendSong(SongTree& destination, int t, std::string text, AttachedName name)
    {
        // The first song, t + 1, serves as the sibling to add to: the new song still lands after
        // the last one. A topic without songs has no such sibling, so its first song goes in as a
        // child.
        if (destination.hasSongs(t))
            destination.addSibling(t + 1, std::move(text), std::move(name));
        else
            destination.addChild(t, std::move(text), std::move(name));
    }

    void moveSongByHand(SongTree& source, int s, SongTree& destination)
    {
        const int p = source.topicOf(s);
        // findLine gives a line index counted from 0, or -1 when nothing matches, while items
        // count from 1; hence b + 1 below. It looks through whole lines, so a topic text that
        // begins with a TAB can match a song's line.
        const int b = destination.findLine(source.text(p));
        if (b == -1) {
            destination.addTopLevel(source.text(p), source.name(p));
            // A topic just added is the last item, so count() is its number.
            destination.addChild(destination.count(), source.text(s), source.name(s));
        } else {
            appendSong(destination, b + 1, source.text(s), source.name(s));
        }
        // Text and name were handed over above, before the line goes. The topic stands above its
        // song, so p stays right after this deletion, and hasSongs(p) then tells whether the song
        // was its last.
        source.deleteLine(s - 1);
        if (!source.hasSongs(p))
            source.deleteLine(p - 1);
    }

    int lastSongOf(SongTree& destination, int t)
    {
        // 0 can mean "no songs" because item numbers begin at 1.
        if (!destination.hasSongs(t))
            return 0;
        int k = t;
        // The count is checked first, so level() is not asked about an item past the end. In A, x,
        // y, B with t = 1, k goes to 2 and 3, then stops because item 4 is a topic. An item below
        // a song stops it as well.
        while (k < destination.count() && destination.level(k + 1) == kSongLevel)
            ++k;
        return k;
    }

    void moveTopicByHand(SongTree& source, int s, SongTree& destination)
    {
        const int b = destination.findLine(source.text(s));
        int t = 0;
        int k = 0;
        if (b == -1) {
            destination.addTopLevel(source.line(s - 1), source.name(s));
            t = destination.count();
        } else {
            t = b + 1;
            k = lastSongOf(destination, t);
        }
        // Takes the first song each time. Line index s is item s + 1, so after the deletion the
        // next song moves up into the same place and s need not change: in "A\n\tx\n\ty" with s =
        // 1, x is item 2, and once it is gone y is item 2.
        while (source.hasSongs(s)) {
            // True only for the first song that goes to a topic without songs; from then on k is
            // at least t + 1.
            if (k == 0) {
                destination.addChild(t, source.text(s + 1), source.name(s + 1));
                k = t + 1;
            } else {
                destination.addSibling(k, source.text(s + 1), source.name(s + 1));
                // In trees of topics and songs alone k stays on the last song: with t = 1 and one
                // song there, k is 2, and the added song becomes item 3.
                ++k;
            }
            source.deleteLine(s);
        }
        source.deleteLine(s - 1);
    }

    void moveEntryByHand(SongTree& source, SongTree& destination)
    {
        const int s = source.selectedItem();
        // An item below a song is not at song level, so it takes the topic's way. The source must
        // have a selected item, which is why the callers leave out empty trees.
        if (source.level(s) == kSongLevel)
            moveSongByHand(source, s, destination);
        else
            moveTopicByHand(source, s, destination);
    }

    void moveAllByHand(SongTree& source, SongTree& destination)
    {
        // Item 1 is a topic, and moving it removes it from the source, so the count falls on each
        // turn and the loop ends.
        while (source.count() > 0) {
            source.select(1);
            moveEntryByHand(source, destination);
        }
    }

    // --- random trees ------------------------------------------------------------------------

    // Few texts, in both letter cases, so that topics often meet their namesakes; one begins
    // with a TAB, which a song's line can equal.
    const std::vector<std::string> kTopicTexts
        = { "A", "a", "B", "b", "C", "\xCC\xC8\xD0", "\xEC\xE8\xF0", "\tx" };
    // "A" is a topic text too, but as a song its line is "\tA", which must not be taken for the
    // topic. The line of song "x" does equal the topic text "\tx".
    const std::vector<std::string> kSongTexts = { "x", "y", "A", "z" };

    LineList randomLines(std::mt19937& random, bool deepItems)
    {
        LineList lines;
        // Zero to four topics with zero to three songs each, so empty trees and topics without
        // songs turn up as well.
        const int topics = static_cast<int>(random() % 5);
        for (int t = 0; t < topics; ++t) {
            const std::string& text = kTopicTexts[random() % kTopicTexts.size()];
            // The level is given outright, because a topic text may itself begin with a TAB.
            lines.push_back({ text, makeName(text + ".bmp"), 1 });
            const int songs = static_cast<int>(random() % 4);
            for (int s = 0; s < songs; ++s) {
                const std::string song = kSongTexts[random() % kSongTexts.size()];
                lines.push_back({ "\t" + song, makeName(song + ".wav"), 2 });
                // Without deepItems the && stops before a number is drawn, so the two modes use up
                // the generator differently even from equal seeds.
                if (deepItems && random() % 6 == 0)
                    lines.push_back({ "\t\tdeep", makeName("deep.wav"), 3 });
            }
        }
        return lines;
    }

    // Opens some items, then puts the current row and the selection somewhere.
    void randomState(std::mt19937& random, SongTree& tree)
    {
        for (int n = 1; n <= tree.count(); ++n) {
            // Items are visited from the top, so whether a topic is open is settled before its
            // songs are asked about.
            const bool parentOpen = tree.level(n) == 1 || tree.isOpen(tree.topicOf(n));
            if (parentOpen && tree.level(n) <= 2 && random() % 2 == 0)
                tree.open(n);
        }
        // Item numbers run from 1 to count(). The check keeps an empty tree from a remainder by
        // zero.
        if (tree.count() > 0)
            tree.select(1 + static_cast<int>(random() % static_cast<unsigned>(tree.count())));
    }

    struct TreeState {
        std::string text;
        // Addresses, so that two states are equal only when their items share the same name
        // objects, not merely equal strings.
        std::vector<const std::string*> names;
        std::vector<bool> open;
        int rows = 0;
        int currentRow = 0;
        int selected = 0;

        // Compares all the members, so a field added here is checked without further code.
        bool operator==(const TreeState&) const = default;
    };

    TreeState stateOf(SongTree& tree)
    {
        TreeState state;
        state.text = treeText(tree);
        for (int n = 1; n <= tree.count(); ++n) {
            state.names.push_back(tree.name(n).get());
            state.open.push_back(tree.isOpen(n));
        }
        state.rows = tree.rowCount();
        state.currentRow = tree.currentRow();
        state.selected = tree.selectedItem();
        return state;
    }

    // Two copies of a random pair of trees, the second pair sharing the first pair's names.
    struct TreePairs {
        SongTree source, destination, sourceByHand, destinationByHand;

        TreePairs(std::mt19937& random, bool deepItems)
        {
            const LineList from = randomLines(random, deepItems);
            const LineList to = randomLines(random, deepItems);
            source.copyLines(from);
            sourceByHand.copyLines(from);
            destination.copyLines(to);
            destinationByHand.copyLines(to);
            // Both pairs must get the same open flags and selection, so one seed starts the
            // generator twice, and the trees must be visited in the same order both times. The
            // main generator gives up a single number for this, however many randomState draws.
            const auto seed = random();
            std::mt19937 copy(seed);
            randomState(copy, source);
            randomState(copy, destination);
            copy.seed(seed);
            randomState(copy, sourceByHand);
            randomState(copy, destinationByHand);
        }

        void expectEqual(const std::string& what)
        {
            EXPECT_EQ(stateOf(source), stateOf(sourceByHand)) << what;
            EXPECT_EQ(stateOf(destination), stateOf(destinationByHand)) << what;
        }
    };

    std::string describe(int round, const SongTree& source, const SongTree& destination)
    {
        return "round " + std::to_string(round) + ", source:\n" + treeText(source)
            + "\ndestination:\n" + treeText(destination);
    }

    class WholeTopicMoveTest : public ::testing::TestWithParam<bool> { };

    TEST_P(WholeTopicMoveTest, moveEntry_leavesBothTreesAsMovingSongBySongDoes)
    {
        // Fixed seeds make a failing round come back with the same trees on the next run.
        std::mt19937 random(GetParam() ? 7 : 3);
        for (int round = 0; round < 2000; ++round) {
            TreePairs trees(random, GetParam());
            // An empty tree has no selected item to move. The pair is already built here, so the
            // skipped round has still drawn its numbers.
            if (trees.source.count() == 0)
                continue;
            // Written down before the moves, since they change the trees that a failure message
            // has to show.
            const std::string before = describe(round, trees.source, trees.destination);
            MoveEntry(trees.source, trees.destination);
            moveEntryByHand(trees.sourceByHand, trees.destinationByHand);
            trees.expectEqual(before);
            // EXPECT lets the loop run on, so this ends it at the first bad round instead of
            // printing trees for up to 2000.
            if (::testing::Test::HasFailure())
                return;
        }
    }

    TEST_P(WholeTopicMoveTest, moveAll_leavesBothTreesAsMovingSongBySongDoes)
    {
        std::mt19937 random(GetParam() ? 11 : 5);
        for (int round = 0; round < 2000; ++round) {
            TreePairs trees(random, GetParam());
            // Empty sources are kept here: moveAllByHand then does nothing, and MoveAll has to
            // match that.
            const std::string before = describe(round, trees.source, trees.destination);
            MoveAll(trees.source, trees.destination);
            moveAllByHand(trees.sourceByHand, trees.destinationByHand);
            trees.expectEqual(before);
            if (::testing::Test::HasFailure())
                return;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Trees, WholeTopicMoveTest, ::testing::Values(false, true),
        [](const ::testing::TestParamInfo<bool>& param) {
            return param.param ? std::string("withItemsBelowSongs") : std::string("ofSongs");
        });

    // --- what the views hear -----------------------------------------------------------------

    struct Heard {
        int source = 0;
        int destination = 0;
    };

    Heard listenTo(SongTree& source, SongTree& destination, const std::function<void()>& move)
    {
        Heard heard;
        source.setChangeListener([&] { ++heard.source; });
        destination.setChangeListener([&] { ++heard.destination; });
        move();
        // The listeners hold references to the local counter and the trees outlive this call, so
        // they are taken off before it returns.
        source.setChangeListener({});
        destination.setChangeListener({});
        return heard;
    }

    TEST(WholeTopicMove, eachTreeHearsOneChangePerMove)
    {
        // Numbers used below: A is 1, x is 2 and B is 4.
        const std::string many = "A\n\tx\n\ty\nB\n\tz\nC\nD\n\tw\n\tv\n\tu";
        struct Case {
            const char* what;
            const char* destination;
            int selected;
            bool all;
        };
        const Case cases[] = {
            { "a topic appended", "", 1, false },
            { "a topic merged", "b\n\tq", 4, false },
            { "a song", "", 2, false },
            { "everything, appended", "", 0, true },
            { "everything, merged", "a\n\tp\nB\nc\nd\n\tq", 0, true },
        };
        for (const Case& c : cases) {
            SongTree source;
            SongTree destination;
            buildTree(source, many);
            buildTree(destination, c.destination);
            // Opening and selecting come before the listeners are set, so they add nothing to the
            // counts.
            source.openAll();
            if (c.selected != 0)
                source.select(c.selected);
            const Heard heard = listenTo(source, destination, [&] {
                if (c.all)
                    MoveAll(source, destination);
                else
                    MoveEntry(source, destination);
            });
            // One call although a move makes many changes: B merged means a song added to one
            // tree, and a song and a topic taken from the other.
            EXPECT_EQ(heard.source, 1) << c.what;
            EXPECT_EQ(heard.destination, 1) << c.what;
        }
    }

    TEST(WholeTopicMove, changeAtOnce_tellsOnceAtTheOutermostAndAlsoWhenTheWorkThrows)
    {
        SongTree tree;
        int heard = 0;
        tree.setChangeListener([&] { ++heard; });
        tree.changeAtOnce([&] {
            tree.addTopLevel("A", makeName("a"));
            // The inner call ends while the outer one is still running, so it must stay silent;
            // the check after it would catch an early call.
            tree.changeAtOnce([&] { tree.addChild(1, "x", makeName("x")); });
            EXPECT_EQ(heard, 0);
        });
        EXPECT_EQ(heard, 1);

        EXPECT_THROW(tree.changeAtOnce([&] {
            tree.addTopLevel("B", makeName("b"));
            // The tree has three items, so this throws after B was added. The listener must still
            // hear of B, which takes the count from 1 to 2.
            tree.deleteLine(99);
        }),
            OutlineError);
        EXPECT_EQ(heard, 2);

        tree.changeAtOnce([] { });
        EXPECT_EQ(heard, 2); // nothing changed, nothing told
    }

} // namespace
} // namespace vereskon
