/*
 * Checks that lists of topics and songs survive a save to an INI store and a load back, byte for
 * byte where the layout matters. A test builds a source tree or writes raw store bytes, calls the
 * save or load functions, then compares the file's bytes or the fixture's tree with what it
 * expects. One list takes two parallel sections, texts in _S and names in _F, and the n-th name
 * belongs to the n-th item. The base fixture points the profile folder at a temporary directory
 * before a test body runs, so the bare store name in the calls resolves there.
 */
#include "catalogue_loader.h"
#include "ini_file.h"
#include "profile_folder_fixture.h"
#include "selection_store.h"
#include "song_tree.h"
#include "tree_text.h"

#include <gtest/gtest.h>
#include <random>

namespace vereskon {
namespace {

    using testing::FileSizeLimit;
    using testing::linesWithNames;
    using Lines = std::vector<std::string>;

    // Loads go into the one member tree, so a test can fill it first and see that a load replaces
    // what it held. Trees to be saved are mostly separate locals, which keeps the expected content
    // apart from the loaded one.
    class SelectionStoreTest : public testing::ProfileFolderTest {
    protected:
        // The name is in lower case although the saves pass Song1_d.ini. On a file system that
        // tells case apart, the checks pass because the store's name is lowered on the way to
        // disk.
        QString storePath() const { return folder() + "/song1_d.ini"; }
        // A store that does not exist reads as the text <missing>, so a comparison with expected
        // bytes fails visibly instead of matching an empty file.
        std::string storeBytes() const { return readBytes(storePath()); }
        void writeStore(const std::string& bytes) const { writeBytes(storePath(), bytes); }

        // Topic A (a.bmp) with the songs x (x.wav) and y (y.wav).
        static void fillExample(SongTree& tree)
        {
            // addTopLevel returns the new item's index, which addChild takes as the parent. Item
            // indexes count from 1, so here A is 1, x is 2 and y is 3.
            const int topic = tree.addTopLevel("A", makeName("a.bmp"));
            tree.addChild(topic, "x", makeName("x.wav"));
            tree.addChild(topic, "y", makeName("y.wav"));
        }

        // Errors from the load pass through to the caller. Tests that expect one call LoadSongList
        // directly, to check the message and the state of the tree afterwards.
        Lines loaded(const std::string& list = "Selected")
        {
            LoadSongList("song1_d.ini", list, tree);
            return linesWithNames(tree);
        }

        SongTree tree;
    };

    // A line in _S is a quote, then a tab if the item is a song, then the text. The quote keeps
    // the tab away from the start of the line, where blanks are skipped on reading.
    const std::string exampleBytes = "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n"
                                     "[Selected_F]\r\na.bmp\r\nx.wav\r\ny.wav\r\n";
    const Lines exampleLines { "A|a.bmp", "\tx|x.wav", "\ty|y.wav" };

    TEST_F(SelectionStoreTest, exampleSavesToItsBytesAndLoadsBack)
    {
        SongTree source;
        fillExample(source);
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(), exampleBytes);

        // An item that the store does not hold must be gone after the load, which proves that
        // loading replaces the tree and does not append to it.
        tree.addTopLevel("stale", nullptr);
        EXPECT_EQ(loaded(), exampleLines);
        // After a load the topic stands closed and the first item is selected.
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_EQ(tree.selectedItem(), 1);
    }

    // Every item as text, level and name, so that a failing check shows the whole tree.
    Lines itemsOf(const SongTree& tree)
    {
        Lines out;
        for (int n = 1; n <= tree.count(); ++n) {
            const AttachedName name = tree.name(n);
            out.push_back(std::to_string(tree.level(n)) + ":"
                + ::testing::PrintToString(tree.text(n)) + "|"
                + (name ? ::testing::PrintToString(*name) : std::string("<none>")));
        }
        return out;
    }

    // Texts of any CP1251 bytes but CR and LF, with the bytes that a profile file or the old
    // reader of the store treat specially drawn far more often than the rest.
    class RandomText {
    public:
        // The seed fixes the whole sequence of draws, so the seed number in a failure message is
        // enough to repeat the case with the same standard library.
        explicit RandomText(unsigned seed)
            : random_(seed)
        {
        }

        std::string next()
        {
            // The length of 10 takes in the nine marks and the literal's own terminating NUL, and
            // one more NUL is appended. That makes eleven bytes, which is why the index is drawn
            // from 0 to 10; keep that bound in step when changing the table.
            static const std::string special = std::string("[]=;\"' \t\x1A", 10) + '\0';
            std::string text;
            // A length of 0 is possible, so empty texts and empty names are among the cases.
            const int length = pick(0, 7);
            for (int i = 0; i < length; ++i) {
                char c = 0;
                do {
                    // Half of the draws come from the table and half from the full byte range. A
                    // line break can come only from the second half and is drawn again, so the
                    // text keeps its chosen length. Line breaks are left out because the writer
                    // turns them into blanks, and they could not read back unchanged.
                    c = pick(0, 1) ? special[static_cast<size_t>(pick(0, 10))]
                                   : static_cast<char>(pick(0, 255));
                } while (c == '\r' || c == '\n');
                text += c;
            }
            return text;
        }

        // Both bounds are inclusive, and low must not exceed high.
        int pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

    private:
        std::mt19937 random_;
    };

    // The generator is taken by reference and moves on with each draw, so two trees filled one
    // after the other from the same seed get different content.
    void fillRandomly(SongTree& tree, RandomText& random)
    {
        const int topics = random.pick(1, 6);
        for (int t = 0; t < topics; ++t) {
            // The order in which the two arguments are drawn is left to the compiler. That does no
            // harm, since the loaded tree is compared with this tree and not with fixed texts.
            const int topic = tree.addTopLevel(random.next(), makeName(random.next()));
            for (int k = random.pick(0, 4); k > 0; --k)
                tree.addChild(topic, random.next(), makeName(random.next()));
        }
    }

    TEST_F(SelectionStoreTest, everyTextAndNameReadsBackByteForByte)
    {
        // Both lists go into one store, so a text that broke out of its section could also damage
        // the other list. The loop stops at the first seed that fails, to keep the output short.
        for (unsigned seed = 1; seed <= 300; ++seed) {
            RandomText random(seed);
            SongTree chosen;
            SongTree leftOut;
            fillRandomly(chosen, random);
            fillRandomly(leftOut, random);
            SaveSongLists("Song1_d.ini", { { "NotSelected", &leftOut }, { "Selected", &chosen } });
            ASSERT_EQ(loaded("Selected").size(), static_cast<size_t>(chosen.count()));
            EXPECT_EQ(itemsOf(tree), itemsOf(chosen)) << "seed " << seed;
            // Called for its effect on the member tree; the returned lines are not needed, as
            // itemsOf gives the stricter comparison.
            loaded("NotSelected");
            EXPECT_EQ(itemsOf(tree), itemsOf(leftOut)) << "seed " << seed;
            if (HasFailure())
                return;
        }
    }

    TEST_F(SelectionStoreTest, awkwardTextsAndNamesStandInTheClassicLayoutWithFewMarks)
    {
        SongTree source;
        const int first = source.addTopLevel(" \xC2\xF2\xEE\xF0\xE0\xFF", makeName("[cover].bmp"));
        source.addChild(first, "", makeName("[02] tuman.wav"));
        source.addChild(first, " y ", makeName("end .wav "));
        source.addChild(first, "\t", makeName(""));
        const int second = source.addTopLevel("\tB", makeName(";c.bmp"));
        source.addChild(second, "\"q\"", makeName("\"q\".wav"));
        SaveSongList("Song1_d.ini", "Selected", source);
        // A name is quoted when it begins with a bracket, a semicolon or a quote, ends with a
        // blank, or is empty. Inner quotes are not doubled: the name "q".wav just gets one more
        // pair around it. Song texts need no mark, because all that follows the level tab is text.
        // The topic whose text begins with a tab starts with an apostrophe instead of a quote;
        // with a quote, its tab would be taken for the level and B would read as a song.
        EXPECT_EQ(storeBytes(),
            "[Selected_S]\r\n\" \xC2\xF2\xEE\xF0\xE0\xFF\r\n\"\t\r\n\"\t y "
            "\r\n\"\t\t\r\n'\tB\r\n\"\t\"q\"\r\n"
            "[Selected_F]\r\n\"[cover].bmp\"\r\n\"[02] tuman.wav\"\r\n\"end .wav \"\r\n\"\"\r\n"
            "\";c.bmp\"\r\n\"\"q\".wav\"\r\n");
        loaded();
        EXPECT_EQ(itemsOf(tree), itemsOf(source));
    }

    // Stores as the program has always written them, and as hand edits leave them, read as
    // before, with their texts as texts.
    TEST_F(SelectionStoreTest, storesInTheClassicLayoutReadAsBefore)
    {
        // The expected lines are in the form of itemsOf. Reading a line skips its leading blanks,
        // drops one character as the quote, then takes one tab as the level. So a quote, two tabs,
        // a blank and z give a song whose text still begins with a tab. In the last case the two
        // tabs before x are skipped as blanks and x is dropped as the quote, which leaves an empty
        // topic.
        const struct {
            const char* what;
            std::string lines; // of [Selected_S]
            std::string names; // of [Selected_F]
            Lines expected;
        } cases[] = {
            { "line ends of every kind", "\"A\n\"\tx\r\"\ty\r\n", "a.bmp\nx.wav\ry.wav",
                { "1:\"A\"|\"a.bmp\"", "2:\"x\"|\"x.wav\"", "2:\"y\"|\"y.wav\"" } },
            { "titles that begin with blanks", "\" A\r\n\"\t y\r\n\"  B\r\n\"\t\t z\r\n",
                "a\r\ny\r\nb\r\nz\r\n",
                { "1:\" A\"|\"a\"", "2:\" y\"|\"y\"", "1:\"  B\"|\"b\"", "2:\"\\t z\"|\"z\"" } },
            { "empty titles", "\"\r\n\"\t\r\n\"\t\r\n", "e\r\nf\r\ng\r\n",
                { "1:\"\"|\"e\"", "2:\"\"|\"f\"", "2:\"\"|\"g\"" } },
            { "blanks before the quote, blank and comment lines",
                "  \"A\r\n\r\n;note\r\n\t\"\tx\r\n", "  a.bmp  \r\n\tx.wav\r\n",
                { "1:\"A\"|\"a.bmp\"", "2:\"x\"|\"x.wav\"" } },
            { "a song line before any topic is a topic", "\"\tx\r\n\"\ty\r\n", "x\r\ny\r\n",
                { "1:\"x\"|\"x\"", "2:\"y\"|\"y\"" } },
            { "a lost quote takes the first character with it", "AB\r\n\t\tx\r\n", "a\r\nx\r\n",
                { "1:\"B\"|\"a\"", "1:\"\"|\"x\"" } },
        };
        for (const auto& c : cases) {
            // The added line end closes a last text line that has none. Where the lines already
            // end with one, it makes a blank line, which the texts section ignores.
            writeStore("[Options]\r\nDriver=1\r\n[Selected_S]\r\n" + c.lines
                + "\r\n[Selected_F]\r\n" + c.names);
            loaded();
            EXPECT_EQ(itemsOf(tree), c.expected) << c.what;
        }
    }

    TEST_F(SelectionStoreTest, lineBreaksThatReachTheWriterBecomeBlanksAndShiftNothing)
    {
        SongTree source;
        const int topic = source.addTopLevel("A\rB", makeName("a\r\n.bmp"));
        source.addChild(topic, "x\ny", makeName("x.wav"));
        SaveSongList("Song1_d.ini", "Selected", source);
        // Each line-break byte becomes one blank, so the CR and LF in the topic's name leave two.
        // If they were written as they are, the rest of the text would become a line of its own
        // and every later name would move to the wrong item.
        EXPECT_EQ(loaded(), (Lines { "A B|a  .bmp", "\tx y|x.wav" }));
    }

    // A catalogue's titles and names are whatever bytes the disc holds; a NUL or a SUB among
    // them must not split an item or end the list.
    TEST_F(SelectionStoreTest, catalogueTextsWithNulAndSubReadBackWhole)
    {
        using namespace std::string_literals;
        // The s suffix keeps the length of the literal, so the embedded NULs do not cut it short.
        // The literal is split after \x1A because the D that follows is a hexadecimal digit and
        // would be read as part of the escape.
        writeBytes(pathOf("disc/tracker.ini"),
            "[Main]\r\nQuantityTopics=2\r\nTopic1=A\0B\r\nTopic2=C\x1A"
            "D\r\n[Topic1]\r\nPic0=a\0.bmp\r\nQuantitySounds=2\r\nSound1=x\0\r\n"
            "SndFile1=x\x1A.wav\r\nSound2=\x1A\r\nSndFile2=y.wav\r\n[Topic2]\r\nPic0=c.bmp\r\n"
            "QuantitySounds=1\r\nSound1=\0\r\nSndFile1=z.wav\r\n"s);
        SongTree catalogue;
        loadAll(catalogue, TIniFile(pathOf("disc/tracker.ini").toStdString()));
        // Two topics with two songs and one song make five items. This check and the next ensure
        // that the catalogue itself loaded whole; otherwise the round trip could pass with texts
        // that were already cut.
        ASSERT_EQ(catalogue.count(), 5);
        ASSERT_EQ(catalogue.text(1), "A\0B"s);
        SaveSongList("Song1_d.ini", "Selected", catalogue);
        loaded();
        EXPECT_EQ(itemsOf(tree), itemsOf(catalogue));
    }

    TEST_F(SelectionStoreTest, emptyListIsTwoEmptySections)
    {
        writeStore("[Options]\r\nDriver=1\r\n");
        SongTree empty;
        SaveSongList("Song1_d.ini", "NotSelected", empty);
        EXPECT_EQ(storeBytes(), "[Options]\r\nDriver=1\r\n[NotSelected_S]\r\n[NotSelected_F]\r\n");
        // The tree is filled first, so the empty result shows that loading an empty list clears
        // it. A list whose sections do not exist also loads as empty, without an error.
        fillExample(tree);
        EXPECT_EQ(loaded("NotSelected"), Lines {});
        EXPECT_EQ(loaded("Missing"), Lines {});
    }

    TEST_F(SelectionStoreTest, savingReplacesOnlyItsOwnList)
    {
        SongTree source;
        fillExample(source);
        SaveSongList("Song1_d.ini", "NotSelected", source);
        SaveSongList("Song1_d.ini", "Selected", source);
        // Saving the same list again must leave the bytes unchanged, so repeated saves neither
        // grow the store nor reorder it.
        const std::string once = storeBytes();
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(), once);

        source.deleteLine(2);
        SaveSongList("Song1_d.ini", "NotSelected", source);
        EXPECT_EQ(loaded("NotSelected"), (Lines { "A|a.bmp", "\tx|x.wav" }));
        EXPECT_EQ(loaded("Selected"), exampleLines);
    }

    TEST_F(SelectionStoreTest, listsSavedTogetherAreOneWriteOfTheSameBytes)
    {
        SongTree left;
        SongTree chosen;
        fillExample(left);
        fillExample(chosen);
        chosen.deleteLine(1);
        // Both ways of saving start from the same bytes, so the comparison covers the sections
        // that belong to neither list as well.
        writeStore("[Options]\r\nDriver=1\r\n");
        SaveSongList("Song1_d.ini", "NotSelected", left);
        SaveSongList("Song1_d.ini", "Selected", chosen);
        const std::string oneByOne = storeBytes();

        writeStore("[Options]\r\nDriver=1\r\n");
        SaveSongLists("Song1_d.ini", { { "NotSelected", &left }, { "Selected", &chosen } });
        EXPECT_EQ(storeBytes(), oneByOne);

        // A write that fails changes neither list.
        const std::string before = storeBytes();
        // The extra topics push the new content well past the limit set below, which leaves only
        // 10 bytes above the present size.
        for (int i = 0; i < 100; ++i)
            left.addTopLevel("topic " + std::to_string(i), makeName("t.bmp"));
        {
            // The limit holds for every file the process writes, so it lives in a block of its own
            // and ends right after the failing save.
            const FileSizeLimit limit(before.size() + 10);
            EXPECT_THROW(
                SaveSongLists("Song1_d.ini", { { "NotSelected", &left }, { "Selected", &left } }),
                ProfileWriteError);
        }
        EXPECT_EQ(storeBytes(), before);
    }

    // The lists' sections are removed in one walk over the store, wherever and however often
    // they stand: the bytes are those of saving the lists one after another.
    TEST_F(SelectionStoreTest, listsSavedTogetherFromAnyLayoutMatchSavingOneByOne)
    {
        SongTree left;
        SongTree chosen;
        fillExample(left);
        fillExample(chosen);
        chosen.deleteLine(2);
        // The sections of both lists stand apart and out of order, in mixed letter case, with one
        // of them twice, a comment line inside another and no line end after the last line.
        const std::string scattered = "[Selected_F]\r\nold.wav\r\n[Options]\r\nDriver=1\r\n"
                                      "[NotSelected_S]\r\n\"x\r\n; kept? no\r\n[Selected_S]\r\n"
                                      "\"old\r\n[Other]\r\nk=v\r\n[notselected_f]\r\nx.wav\r\n"
                                      "[SELECTED_S]\r\n\"older\r\n[Last]\r\nz=1";
        // In the second case the two names differ only in letter case and so mean the same list.
        // Saved one by one, the later tree replaces the earlier, and the joint save must end the
        // same way.
        const struct {
            const char* what;
            std::vector<std::pair<const char*, SongTree*>> lists;
        } cases[] = {
            { "two lists", { { "NotSelected", &left }, { "Selected", &chosen } } },
            { "one list named twice", { { "Selected", &left }, { "selected", &chosen } } },
        };
        for (const auto& c : cases) {
            writeStore(scattered);
            for (const auto& [name, list] : c.lists)
                SaveSongList("Song1_d.ini", name, *list);
            const std::string oneByOne = storeBytes();
            writeStore(scattered);
            // The loop above saves however many lists a case holds, but this call takes exactly
            // the first two. A case with another number of lists needs a change here.
            SaveSongLists("Song1_d.ini",
                { { c.lists[0].first, c.lists[0].second },
                    { c.lists[1].first, c.lists[1].second } });
            EXPECT_EQ(storeBytes(), oneByOne) << c.what;
        }
    }

    TEST_F(SelectionStoreTest, everyStaleCopyOfASectionGoes)
    {
        // The second copy of the texts section is spelled in lower case. If it stayed behind, the
        // exact comparison of bytes would fail.
        writeStore(
            "[Selected_S]\r\n\"old\r\n[Selected_F]\r\nold.bmp\r\n[selected_s]\r\n\"older\r\n");
        SongTree source;
        fillExample(source);
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(), exampleBytes);
    }

    TEST_F(SelectionStoreTest, handWrittenStoreInTheClassicLayout)
    {
        // Blank lines between sections, names in any letter case, a topic with an empty text,
        // a title that begins with a quote and a line that has lost its quote.
        writeStore("[Options]\r\nDriver=1\r\n\r\n[selected_s]\r\n\"\r\n\"\t\"Quoted\"\r\n\"B\r\n"
                   "lost\r\n\r\n[SELECTED_F]\r\ne.bmp\r\nq.wav\r\nb.bmp\r\nl.wav\r\n\r\n\r\n");
        // The line without a quote loses its first letter, so lost becomes ost. The blank lines
        // around the sections add no items, and those after the last name raise no error.
        EXPECT_EQ(loaded(), (Lines { "|e.bmp", "\t\"Quoted\"|q.wav", "B|b.bmp", "ost|l.wav" }));
    }

    TEST_F(SelectionStoreTest, longListLoadsWhole)
    {
        // Far past 30,720 bytes in both sections.
        SongTree source;
        int topic = 0;
        for (int i = 0; i < 3000; ++i) {
            // Item 0 starts a topic, so the parent index is set before the first song uses it.
            // Each topic is followed by up to 15 songs.
            if (i % 16 == 0)
                topic = source.addTopLevel("topic " + std::to_string(i), makeName("t.bmp"));
            else
                source.addChild(
                    topic, "song " + std::to_string(i), makeName(std::to_string(i) + ".wav"));
        }
        SaveSongList("Song1_d.ini", "Selected", source);
        ASSERT_GT(storeBytes().size(), 2 * 30720u);
        EXPECT_EQ(loaded(), linesWithNames(source));
    }

    TEST_F(SelectionStoreTest, namesSectionShorterOrWithBlankLines)
    {
        // Ends with the header of the names section, so each case supplies just the lines below it
        // for the three items A, x and y.
        const std::string lines = "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n[Selected_F]\r\n";
        const struct {
            const char* name;
            std::string names;
            Lines expected;
        } cases[] = {
            { "shorter", "a.bmp\r\n", { "A|a.bmp", "\tx|<none>", "\ty|<none>" } },
            { "missing", "", { "A|<none>", "\tx|<none>", "\ty|<none>" } },
            // The classic program wrote an empty name as a blank line; this program writes it
            // quoted. Both keep every later name with its item.
            { "blank line inside the list", "a.bmp\r\n\r\ny.wav\r\n",
                { "A|a.bmp", "\tx|", "\ty|y.wav" } },
            { "line of blanks inside the list", "\r\n \t\r\ny.wav\r\n",
                { "A|", "\tx|", "\ty|y.wav" } },
            { "quoted empty name", "a.bmp\r\n\"\"\r\ny.wav\r\n",
                { "A|a.bmp", "\tx|", "\ty|y.wav" } },
            // Comment lines stand in neither section's count, as the platform read both.
            { "comment lines", ";cover\r\na.bmp\r\n ; x follows\r\nx.wav\r\ny.wav\r\n;end\r\n",
                exampleLines },
            { "blank lines after the last item", "a.bmp\r\nx.wav\r\ny.wav\r\n\r\n  \r\n",
                exampleLines },
            { "names keep any line end", "a.bmp\nx.wav\ry.wav", exampleLines },
        };
        for (const auto& c : cases) {
            writeStore(lines + c.names);
            EXPECT_EQ(loaded(), c.expected) << c.name;
        }
    }

    // A note put in by hand in both sections: every song keeps its own file.
    TEST_F(SelectionStoreTest, commentLinesInBothSections_keepEveryNameWithItsItem)
    {
        writeStore("[Selected_S]\r\n\"A\r\n;the morning songs\r\n\"\tx\r\n\"\ty\r\n"
                   "[Selected_F]\r\na.bmp\r\n;the morning songs\r\nx.wav\r\ny.wav\r\n");
        EXPECT_EQ(loaded(), exampleLines);
    }

    // An editor that saves the store as UTF-8 puts a mark in front of its first section.
    TEST_F(SelectionStoreTest, byteOrderMarkInFrontOfTheFirstSection_isSkipped)
    {
        // If the mark were not skipped, the first line would not begin with a bracket and the
        // texts section would not be found.
        writeStore("\xEF\xBB\xBF" + exampleBytes);
        EXPECT_EQ(loaded(), exampleLines);
    }

    TEST_F(SelectionStoreTest, namesSectionLongerThanTheTreeFails)
    {
        // Blank lines after the last name are ignored, but this one is followed by another name
        // and therefore counts as the third entry. The tree has two items, so the load fails, and
        // the names attached before that point stay.
        writeStore(
            "[Selected_S]\r\n\"A\r\n\"\tx\r\n[Selected_F]\r\na.bmp\r\nx.wav\r\n\r\nextra.wav\r\n");
        try {
            LoadSongList("song1_d.ini", "Selected", tree);
            FAIL() << "no error";
        } catch (const OutlineError& error) {
            EXPECT_STREQ(error.what(), "Outline index not found");
        }
        EXPECT_EQ(linesWithNames(tree), (Lines { "A|a.bmp", "\tx|x.wav" }));
    }

    TEST_F(SelectionStoreTest, failedLoadKeepsTheItemsSoFarWithoutNames)
    {
        // With its quote, the second line has 4095 characters and is accepted; the third has one
        // more, 4096, and is refused.
        const std::string longest(4094, 'x');
        writeStore("[Selected_S]\r\n\"A\r\n\"" + longest + "\r\n\"" + longest
            + "y\r\n[Selected_F]\r\na.bmp\r\nx.wav\r\ny.wav\r\n");
        try {
            LoadSongList("song1_d.ini", "Selected", tree);
            FAIL() << "no error";
        } catch (const OutlineError& error) {
            EXPECT_STREQ(error.what(), "Line too long");
        }
        // Names are attached after the texts have been read, so an error in the texts leaves the
        // earlier items without names.
        EXPECT_EQ(linesWithNames(tree), (Lines { "A|<none>", longest + "|<none>" }));
    }

    TEST_F(SelectionStoreTest, itemsWithoutOrWithEmptyNamesSaveAsQuotedEmptyNamesAndStayInPlace)
    {
        SongTree source;
        const int topic = source.addTopLevel("A", nullptr);
        source.addChild(topic, "x", makeName(""));
        source.addChild(topic, "y", makeName("y.wav"));
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(),
            "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n[Selected_F]\r\n\"\"\r\n\"\"\r\ny.wav\r\n");
        // The store does not tell a missing name from an empty one: the topic saved without a name
        // comes back with an empty one.
        EXPECT_EQ(loaded(), (Lines { "A|", "\tx|", "\ty|y.wav" }));
    }

    TEST_F(SelectionStoreTest, storeThatCannotBeWrittenRaisesWithItsFullPath)
    {
        writeBytes(pathOf("plain"), "a file where the folder should be");
        // A folder cannot be made below a plain file, whatever rights the process has, so the save
        // fails for root too. The fixture's destructor puts the earlier profile folder back.
        setProfileFolder(pathOf("plain/vereskon").toStdString());
        fillExample(tree);
        try {
            SaveSongList("Song1_d.ini", "Selected", tree);
            FAIL() << "no error";
        } catch (const ProfileWriteError& error) {
            EXPECT_EQ(std::string(error.what()),
                "Unable to write to " + pathOf("plain/vereskon/song1_d.ini").toStdString());
        }
    }

    TEST_F(SelectionStoreTest, failedSaveLeavesThePreviousStore)
    {
        writeStore(exampleBytes);
        SongTree bigger;
        for (int i = 0; i < 100; ++i)
            bigger.addTopLevel("topic " + std::to_string(i), makeName("t.bmp"));
        {
            // The limit lies above the size of the old store and far below that of the new one, so
            // the write breaks off partway. The old bytes must still be there and load as before.
            const FileSizeLimit limit(exampleBytes.size() + 10);
            EXPECT_THROW(SaveSongList("Song1_d.ini", "Selected", bigger), ProfileWriteError);
        }
        EXPECT_EQ(storeBytes(), exampleBytes);
        EXPECT_EQ(loaded(), exampleLines);
    }

} // namespace
} // namespace vereskon
