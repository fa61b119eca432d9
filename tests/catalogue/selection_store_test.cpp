#include "profile_folder_fixture.h"
#include "selection_store.h"
#include "song_tree.h"
#include "tree_text.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::FileSizeLimit;
    using testing::linesWithNames;
    using Lines = std::vector<std::string>;

    class SelectionStoreTest : public testing::ProfileFolderTest {
    protected:
        QString storePath() const { return folder() + "/song1_d.ini"; }
        std::string storeBytes() const { return readBytes(storePath()); }
        void writeStore(const std::string& bytes) const { writeBytes(storePath(), bytes); }

        // Topic A (a.bmp) with the songs x (x.wav) and y (y.wav).
        static void fillExample(SongTree& tree)
        {
            const int topic = tree.addTopLevel("A", makeName("a.bmp"));
            tree.addChild(topic, "x", makeName("x.wav"));
            tree.addChild(topic, "y", makeName("y.wav"));
        }

        Lines loaded(const std::string& list = "Selected")
        {
            LoadSongList("song1_d.ini", list, tree);
            return linesWithNames(tree);
        }

        SongTree tree;
    };

    const std::string exampleBytes = "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n"
                                     "[Selected_F]\r\na.bmp\r\nx.wav\r\ny.wav\r\n";
    const Lines exampleLines { "A|a.bmp", "\tx|x.wav", "\ty|y.wav" };

    TEST_F(SelectionStoreTest, exampleSavesToItsBytesAndLoadsBack)
    {
        SongTree source;
        fillExample(source);
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(), exampleBytes);

        tree.addTopLevel("stale", nullptr);
        EXPECT_EQ(loaded(), exampleLines);
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_EQ(tree.selectedItem(), 1);
    }

    TEST_F(SelectionStoreTest, emptyListIsTwoEmptySections)
    {
        writeStore("[Options]\r\nDriver=1\r\n");
        SongTree empty;
        SaveSongList("Song1_d.ini", "NotSelected", empty);
        EXPECT_EQ(storeBytes(), "[Options]\r\nDriver=1\r\n[NotSelected_S]\r\n[NotSelected_F]\r\n");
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
        writeStore("[Options]\r\nDriver=1\r\n");
        SaveSongList("Song1_d.ini", "NotSelected", left);
        SaveSongList("Song1_d.ini", "Selected", chosen);
        const std::string oneByOne = storeBytes();

        writeStore("[Options]\r\nDriver=1\r\n");
        SaveSongLists("Song1_d.ini", { { "NotSelected", &left }, { "Selected", &chosen } });
        EXPECT_EQ(storeBytes(), oneByOne);

        // A write that fails changes neither list.
        const std::string before = storeBytes();
        for (int i = 0; i < 100; ++i)
            left.addTopLevel("topic " + std::to_string(i), makeName("t.bmp"));
        {
            const FileSizeLimit limit(before.size() + 10);
            EXPECT_THROW(
                SaveSongLists("Song1_d.ini", { { "NotSelected", &left }, { "Selected", &left } }),
                ProfileWriteError);
        }
        EXPECT_EQ(storeBytes(), before);
    }

    TEST_F(SelectionStoreTest, everyStaleCopyOfASectionGoes)
    {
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
        EXPECT_EQ(loaded(), (Lines { "|e.bmp", "\t\"Quoted\"|q.wav", "B|b.bmp", "ost|l.wav" }));
    }

    TEST_F(SelectionStoreTest, longListLoadsWhole)
    {
        // Far past 30,720 bytes in both sections.
        SongTree source;
        int topic = 0;
        for (int i = 0; i < 3000; ++i) {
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
        const std::string lines = "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n[Selected_F]\r\n";
        const struct {
            const char* name;
            std::string names;
            Lines expected;
        } cases[] = {
            { "shorter", "a.bmp\r\n", { "A|a.bmp", "\tx|<none>", "\ty|<none>" } },
            { "missing", "", { "A|<none>", "\tx|<none>", "\ty|<none>" } },
            { "blank line is an empty name", "a.bmp\r\n\r\ny.wav\r\n",
                { "A|a.bmp", "\tx|", "\ty|y.wav" } },
            { "blank lines after the last item", "a.bmp\r\nx.wav\r\ny.wav\r\n\r\n  \r\n",
                exampleLines },
            { "names keep any line end", "a.bmp\nx.wav\ry.wav", exampleLines },
        };
        for (const auto& c : cases) {
            writeStore(lines + c.names);
            EXPECT_EQ(loaded(), c.expected) << c.name;
        }
    }

    TEST_F(SelectionStoreTest, namesSectionLongerThanTheTreeFails)
    {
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
        writeStore("[Selected_S]\r\n\"A\r\n\"\t\t\tdeep\r\n[Selected_F]\r\na.bmp\r\nd.wav\r\n");
        EXPECT_THROW(LoadSongList("song1_d.ini", "Selected", tree), OutlineError);
        EXPECT_EQ(linesWithNames(tree), (Lines { "A|<none>" }));
    }

    TEST_F(SelectionStoreTest, itemsWithoutOrWithEmptyNamesSaveAsBlankLinesAndStayInPlace)
    {
        SongTree source;
        const int topic = source.addTopLevel("A", nullptr);
        source.addChild(topic, "x", makeName(""));
        source.addChild(topic, "y", makeName("y.wav"));
        SaveSongList("Song1_d.ini", "Selected", source);
        EXPECT_EQ(storeBytes(),
            "[Selected_S]\r\n\"A\r\n\"\tx\r\n\"\ty\r\n[Selected_F]\r\n\r\n\r\ny.wav\r\n");
        EXPECT_EQ(loaded(), (Lines { "A|", "\tx|", "\ty|y.wav" }));
    }

    TEST_F(SelectionStoreTest, storeThatCannotBeWrittenRaisesWithItsFullPath)
    {
        writeBytes(pathOf("plain"), "a file where the folder should be");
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
            const FileSizeLimit limit(exampleBytes.size() + 10);
            EXPECT_THROW(SaveSongList("Song1_d.ini", "Selected", bigger), ProfileWriteError);
        }
        EXPECT_EQ(storeBytes(), exampleBytes);
        EXPECT_EQ(loaded(), exampleLines);
    }

} // namespace
} // namespace vereskon
