/*
 * Checks how stored song lists are brought into line with the catalogue of a disc, and when a
 * store counts as fitting a disc at all. The tests write trees as text lines, turn them into trees
 * with fill, run a check and compare the result, as text again, with the expected lines. The
 * catalogue tree has to be filled before CatalogueSongs is built from it. The store tests go
 * through a file before asking storeFits.
 */
#include "profile_folder_fixture.h"
#include "selection_store.h"
#include "song_tree.h"
#include "store_fit.h"
#include "tree_text.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::linesWithNames;
    using Lines = std::vector<std::string>;

    // Fills the tree from "line|name" notation, a TAB in front of a song.
    void fill(SongTree& tree, const Lines& lines)
    {
        LineList list;
        for (const std::string& line : lines) {
            // The bar splits the line: "\tx|x.wav" has it at index 2, which gives the text "\tx",
            // TAB included, and the name "x.wav". A line needs its bar, since without one find
            // returns npos, npos + 1 wraps to 0 and the whole line becomes both text and name.
            const size_t bar = line.find('|');
            list.push_back({ line.substr(0, bar), makeName(line.substr(bar + 1)), 0 });
        }
        tree.copyLines(list);
    }

    // Returns the tree it was given, so that a catalogue can be filled inside the initialiser of a
    // CatalogueSongs.
    const SongTree& filled(SongTree& tree, const Lines& lines)
    {
        fill(tree, lines);
        return tree;
    }

    // Topic A with the songs x and y, topic B with z, and topic C without songs.
    const Lines catalogueLines { "A|a.bmp", "\tx|x.wav", "\ty|y.wav", "B|b.bmp", "\tz|z.wav",
        "C|c.bmp" };

    class StoreFitTest : public ::testing::Test {
    protected:
        // Must stand before disc: members are initialised in the order of declaration, and the
        // initialiser of disc fills this tree.
        SongTree catalogue;
        CatalogueSongs disc { filled(catalogue, catalogueLines) };
    };

    // A song belongs to the disc when title and file match as a pair: z with x.wav is dropped
    // although the catalogue has both apart, and topic A stays without songs. The topic a song
    // stands under does not count, so x under B is left there.
    TEST_F(StoreFitTest, chosenList_keepsOnlyTheDiscsSongs)
    {
        const struct {
            const char* what;
            Lines stored;
            Lines expected; // empty: the list fits and stays as it is
        } cases[] = {
            { "a list that fits", { "B|b.bmp", "\tz|z.wav", "A|a.bmp", "\ty|y.wav", "C|c.bmp" },
                {} },
            { "a title that changed", { "A|a.bmp", "\tx old|x.wav", "\ty|y.wav" },
                { "A|a.bmp", "\ty|y.wav" } },
            { "a file that changed", { "A|a.bmp", "\tx|x2.wav", "\ty|y.wav" },
                { "A|a.bmp", "\ty|y.wav" } },
            { "the title of another song", { "A|a.bmp", "\tz|x.wav" }, { "A|a.bmp" } },
            // A topic is known by its songs when its title is no longer the catalogue's.
            { "a topic renamed", { "A old|old.bmp", "\ty|y.wav", "\tx|x.wav" },
                { "A|a.bmp", "\ty|y.wav", "\tx|x.wav" } },
            { "a topic of another disc", { "Q|q.bmp", "\tq|q.wav", "B|b.bmp", "\tz|z.wav" },
                { "B|b.bmp", "\tz|z.wav" } },
            { "a song under a topic of its own choice", { "B|b.bmp", "\tx|x.wav" }, {} },
        };
        for (const auto& c : cases) {
            SongTree chosen;
            fill(chosen, c.stored);
            chosen.open(1);
            const bool changed = fitChosenList(chosen, disc);
            // An empty expected list stands for no change, so this table cannot state a case where
            // nothing is left.
            EXPECT_EQ(changed, !c.expected.empty()) << c.what;
            EXPECT_EQ(linesWithNames(chosen), c.expected.empty() ? c.stored : c.expected) << c.what;
            // A list that fits is the list as loaded, open flags and all.
            EXPECT_EQ(chosen.isOpen(1), !changed) << c.what;
        }
    }

    // A missing song goes under the left-out topic of the same title, otherwise under a new topic
    // at the end. In the second case z joins the B already there, and y, with no A to join, gets a
    // new A after it.
    TEST_F(StoreFitTest, leftOutList_receivesTheDiscsSongsThatNeitherListHolds)
    {
        const struct {
            const char* what;
            Lines chosen;
            Lines leftOut;
            Lines expected;
        } cases[] = {
            { "lists that fit", { "A|a.bmp", "\tx|x.wav" },
                { "A|a.bmp", "\ty|y.wav", "B|b.bmp", "\tz|z.wav" },
                { "A|a.bmp", "\ty|y.wav", "B|b.bmp", "\tz|z.wav" } },
            { "under the topic of that title", { "A|a.bmp", "\tx|x.wav", "B|b.bmp" }, { "B|b.bmp" },
                { "B|b.bmp", "\tz|z.wav", "A|a.bmp", "\ty|y.wav" } },
            { "under new topics, in catalogue order", { "B|b.bmp", "\tz|z.wav" }, {},
                { "A|a.bmp", "\tx|x.wav", "\ty|y.wav" } },
            { "in place of a song of another disc", { "A|a.bmp", "\tx|x.wav", "\ty|y.wav" },
                { "B|b.bmp", "\tz old|z.wav" }, { "B|b.bmp", "\tz|z.wav" } },
        };
        for (const auto& c : cases) {
            SongTree chosen;
            SongTree leftOut;
            fill(chosen, c.chosen);
            fill(leftOut, c.leftOut);
            fitLeftOutList(leftOut, chosen, disc);
            EXPECT_EQ(linesWithNames(leftOut), c.expected) << c.what;
            EXPECT_EQ(linesWithNames(chosen), c.chosen) << c.what;
        }
    }

    // A catalogue that names one song twice: each list holds it as often as the user put it
    // there, and a check after a check changes nothing.
    TEST(StoreFitDuplicates, aSongNamedTwiceIsListedTwice)
    {
        SongTree catalogue;
        const CatalogueSongs disc { filled(
            catalogue, { "A|a.bmp", "\tx|x.wav", "\ty|y.wav", "\tx|x.wav" }) };
        // Copies are counted, not just looked up. The catalogue has x twice: one chosen and one
        // left out make two, so nothing is added; two chosen leave only y to add; none in either
        // list adds both.
        const struct {
            Lines chosen;
            Lines leftOut;
            Lines expected;
        } cases[] = {
            { { "A|a.bmp", "\tx|x.wav" }, { "A|a.bmp", "\ty|y.wav", "\tx|x.wav" },
                { "A|a.bmp", "\ty|y.wav", "\tx|x.wav" } },
            { { "A|a.bmp", "\tx|x.wav", "\tx|x.wav" }, {}, { "A|a.bmp", "\ty|y.wav" } },
            { { "A|a.bmp", "\ty|y.wav" }, {}, { "A|a.bmp", "\tx|x.wav", "\tx|x.wav" } },
        };
        for (const auto& c : cases) {
            SongTree chosen;
            SongTree leftOut;
            fill(chosen, c.chosen);
            fill(leftOut, c.leftOut);
            fitLeftOutList(leftOut, chosen, disc);
            EXPECT_EQ(linesWithNames(leftOut), c.expected);
            EXPECT_FALSE(fitLeftOutList(leftOut, chosen, disc));
        }
    }

    class StoreFitsTest : public testing::ProfileFolderTest {
    protected:
        bool fits(const Lines& chosen, const Lines& leftOut)
        {
            SongTree chosenTree;
            SongTree leftOutTree;
            fill(chosenTree, chosen);
            fill(leftOutTree, leftOut);
            SaveSongLists(
                "song1_d.ini", { { "NotSelected", &leftOutTree }, { "Selected", &chosenTree } });
            return storeFits((folder() + "/song1_d.ini").toStdString(), disc);
        }

        SongTree catalogue;
        CatalogueSongs disc { filled(catalogue, catalogueLines) };
    };

    TEST_F(StoreFitsTest, aStoreFitsADiscThatHasEverySongItHolds)
    {
        EXPECT_TRUE(fits({ "A|a.bmp", "\tx|x.wav" }, { "B|b.bmp", "\tz|z.wav" }));
        // Songs of the disc in neither list, and topics renamed, are the fit check's business.
        EXPECT_TRUE(fits({ "A old|a.bmp", "\tx|x.wav" }, {}));
        // One foreign song in either list is enough to refuse the store, here q among the left-out
        // songs and below a changed title among the chosen.
        EXPECT_FALSE(fits({ "A|a.bmp", "\tx|x.wav" }, { "B|b.bmp", "\tq|q.wav" }));
        EXPECT_FALSE(fits({ "A|a.bmp", "\tx old|x.wav" }, {}));
        EXPECT_FALSE(fits({ "A|a.bmp", "C|c.bmp" }, {})) << "no song to tell the disc by";
        EXPECT_FALSE(storeFits((folder() + "/none.ini").toStdString(), disc));
    }

    TEST_F(StoreFitsTest, aStoreThatCannotBeReadFitsNoDisc)
    {
        // Topic A and song x, ahead of the overlong line, are the disc's own, so the refusal must
        // come from the failed read and not from a foreign song.
        writeBytes(folder() + "/song1_d.ini",
            "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"" + std::string(5000, 'y')
                + "\r\n[Selected_F]\r\na.bmp\r\nx.wav\r\n");
        EXPECT_FALSE(storeFits((folder() + "/song1_d.ini").toStdString(), disc));
    }

} // namespace
} // namespace vereskon
