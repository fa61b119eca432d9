// The text forms of the song tree: lines, copy lines, load from text, find line.

#include "byte_stream.h"
#include "song_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vereskon {
namespace {

    using Lines = std::vector<std::string>;

    // Hands out a byte string, at most chunk bytes per read, and counts the reads.
    class ChunkStream : public ByteStream {
    public:
        // The default chunk is larger than any text used here, so the reader's own count sets the
        // size of a read.
        explicit ChunkStream(std::string bytes, int32_t chunk = 1 << 30)
            : bytes_(std::move(bytes))
            , chunk_(chunk)
        {
        }

        int32_t read(char* dst, int32_t count) override
        {
            ++reads;
            // pos_ cannot pass the end, so the subtraction cannot wrap. At the end of the bytes
            // the result is 0, and such a read is counted too.
            const size_t n = std::min(
                { bytes_.size() - pos_, static_cast<size_t>(count), static_cast<size_t>(chunk_) });
            std::copy_n(bytes_.data() + pos_, n, dst);
            pos_ += n;
            return static_cast<int32_t>(n);
        }

        int reads = 0;

    private:
        std::string bytes_;
        size_t pos_ = 0;
        int32_t chunk_;
    };

    class MemoryText : public CustomMemoryStream {
    public:
        explicit MemoryText(std::string bytes)
            : bytes_(std::move(bytes))
        {
            // Points into the member, not the parameter, so the bytes last as long as the stream.
            // bytes_ must not be changed afterwards, since that could move the buffer.
            setPointer(bytes_.data(), static_cast<int32_t>(bytes_.size()));
        }

    private:
        std::string bytes_;
    };

    // Goes through the list of lines rather than line(k), so the text form that copyLines takes is
    // what gets compared.
    Lines allLines(const SongTree& tree)
    {
        Lines out;
        for (const TreeLine& line : tree.lines())
            out.push_back(line.text);
        return out;
    }

    // The tree belongs to the caller, who can look at what a failed load left in it.
    std::string loadError(SongTree& tree, std::string bytes)
    {
        MemoryText stream(std::move(bytes));
        try {
            tree.loadFromText(stream);
        } catch (const OutlineError& e) {
            return e.what();
        }
        return "<no error>";
    }

    Lines loaded(std::string bytes)
    {
        SongTree tree;
        const std::string error = loadError(tree, std::move(bytes));
        // An EXPECT, not an ASSERT, because this function returns a value; after a failure the
        // lines built so far are still returned.
        EXPECT_EQ(error, "<no error>");
        return allLines(tree);
    }

    TEST(SongTreeTextTest, storedList_loadsClosedWithItemOneSelected)
    {
        SongTree tree;
        tree.addTopLevel("old", nullptr);
        tree.moveCurrentRow(0);
        int reactions = 0;
        tree.setClickReaction([&] { ++reactions; });

        // The last line ends with a CR alone, and the SUB behind it ends the text without adding
        // an empty line.
        MemoryText stream("A\r\n\ta1\r\n\ta2\r\nB\r\x1A");
        tree.loadFromText(stream);

        EXPECT_EQ(allLines(tree), (Lines { "A", "\ta1", "\ta2", "B" }));
        EXPECT_FALSE(tree.isOpen(1));
        EXPECT_FALSE(tree.isOpen(4));
        EXPECT_EQ(tree.currentRow(), 0);
        EXPECT_EQ(tree.selectedItem(), 1);
        EXPECT_EQ(tree.rowCount(), 2);
        EXPECT_EQ(reactions, 0);
    }

    TEST(SongTreeTextTest, lineEnds)
    {
        // The strings with a SUB are joined from two parts because a hex escape takes every hex
        // digit that follows, and the next letters, A and C, are hex digits. A SUB inside a line
        // keeps what stands before it, here B. Each blank or TAB counts as one step of indent, so
        // a TAB and a blank put c at level 3.
        const struct {
            const char* what;
            std::string bytes;
            Lines lines;
        } cases[] = {
            { "CR LF", "A\r\n\tb\r\nC", { "A", "\tb", "C" } },
            { "bare CR", "A\r\tb\rC\r", { "A", "\tb", "C" } },
            { "bare LF is text", "A\nB\r\n", { "A\nB" } },
            { "only one LF belongs to the CR", "A\r\n\nB", { "A", "\nB" } },
            { "empty line", "A\r\rB", { "A", "", "B" } },
            { "nothing", "", {} },
            { "SUB first", std::string("\x1A") + "A\r\n", {} },
            { "SUB inside a line", std::string("A\r\nB\x1A") + "C\r\nD", { "A", "B" } },
            { "spaces indent", "A\r\n b\r\n\t c\r\n\t d", { "A", "\tb", "\t\tc", "\t\td" } },
            { "back two levels", "A\r\n\tb\r\n\t\tc\r\nD", { "A", "\tb", "\t\tc", "D" } },
            { "first line with one TAB", "\tA\r\n\tB", { "A", "B" } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(loaded(c.bytes), c.lines);
        }
    }

    TEST(SongTreeTextTest, badIndents_failAndKeepWhatWasBuilt)
    {
        // In the last case the first line's single TAB becomes the base indent, so B without one
        // would lie above the topics. In the second, c skips a level after b, and D is not read
        // any more.
        const struct {
            const char* what;
            std::string bytes;
            Lines kept;
        } cases[] = {
            { "first line with two TABs", "\t\tA\r\nB", {} },
            { "two levels deeper", "A\r\n\tb\r\n\t\t\tc\r\nD", { "A", "\tb" } },
            { "above the root", "\tA\r\nB", { "A" } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SongTree tree;
            EXPECT_EQ(loadError(tree, c.bytes), "File load error");
            EXPECT_EQ(allLines(tree), c.kept);
            EXPECT_EQ(tree.selectedItem(), tree.count() > 0 ? 1 : 0);
        }
    }

    TEST(SongTreeTextTest, lineLength_boundAtBlockSize)
    {
        // With its CR LF such a line takes 4096 bytes. The same length passes without a line end,
        // while one more character fails and leaves the line before it in the tree.
        const std::string longest(4094, 'x');
        EXPECT_EQ(loaded("A\r\n" + longest + "\r\nB"), (Lines { "A", longest, "B" }));
        EXPECT_EQ(loaded(longest), (Lines { longest }));

        SongTree tree;
        EXPECT_EQ(loadError(tree, "A\r\n" + longest + "y\r\nB"), "Line too long");
        EXPECT_EQ(allLines(tree), (Lines { "A" }));
    }

    TEST(SongTreeTextTest, lineEndSplitAcrossReads_stillOneLineEnd)
    {
        const std::string bytes = "A\r\n\ta1\r\n\ta2\r\nB\r\nC";
        // A limit of 1 puts every CR and LF in separate reads, 2 cuts the first pair after "A\r",
        // and 3 cuts the pair after a2. 4096 hands over the whole text at once.
        for (const int32_t chunk : { 1, 2, 3, 4096 }) {
            SCOPED_TRACE(chunk);
            SongTree tree;
            ChunkStream stream(bytes, chunk);
            tree.loadFromText(stream);
            EXPECT_EQ(allLines(tree), (Lines { "A", "\ta1", "\ta2", "B", "C" }));
        }
    }

    TEST(SongTreeTextTest, manyBlocks_andNothingReadAfterSub)
    {
        std::string bytes;
        for (int t = 0; t < 1000; ++t) {
            bytes += "Topic " + std::to_string(t) + "\r\n";
            bytes += "\tsong\r\n";
        }
        ASSERT_GT(bytes.size(), 3 * 4096u);
        SongTree tree;
        ChunkStream whole(bytes);
        tree.loadFromText(whole);
        EXPECT_EQ(tree.count(), 2000);
        EXPECT_EQ(tree.line(1998), "Topic 999");

        // The SUB comes with the first read while many bytes are still waiting, so a single read
        // proves that the loader stops asking.
        ChunkStream stopped("A\r\n\x1A" + bytes);
        tree.loadFromText(stopped);
        EXPECT_EQ(tree.count(), 1);
        EXPECT_EQ(stopped.reads, 1);
    }

    TEST(SongTreeTextTest, deepText_boundAtLevel256)
    {
        std::string bytes;
        // A line with w TABs is at level w + 1, so the loop ends exactly at level 256 and the line
        // added below asks for 257.
        for (int w = 0; w < 256; ++w)
            bytes += std::string(static_cast<size_t>(w), '\t') + "x\r\n";
        SongTree tree;
        MemoryText deep(bytes);
        tree.loadFromText(deep);
        EXPECT_EQ(tree.level(256), 256);

        EXPECT_EQ(loadError(tree, bytes + std::string(256, '\t') + "too deep"),
            "Maximum outline depth exceeded");
        EXPECT_EQ(tree.count(), 256);
    }

    TEST(SongTreeTextTest, copyOfATree_sameLinesAndSharedNamesAllClosed)
    {
        SongTree source;
        source.addTopLevel("A", makeName("a.bmp"));
        source.addChild(1, "a1", makeName("a1.wav"));
        source.addTopLevel("B", nullptr);
        source.addChild(3, "b1", makeName("b1.wav"));
        // The source is opened and has its last song selected, so the checks below show that
        // neither state travels with the lines.
        source.openAll();
        source.select(4);

        SongTree copy;
        copy.addTopLevel("old", nullptr);
        copy.select(1);
        copy.copyLines(source.lines());

        EXPECT_EQ(allLines(copy), allLines(source));
        for (int n = 1; n <= copy.count(); ++n) {
            EXPECT_FALSE(copy.isOpen(n));
            // Compares addresses, since equal text would not show whether the string had been
            // copied.
            EXPECT_EQ(copy.name(n).get(), source.name(n).get()) << "the same string, not a copy";
        }
        EXPECT_EQ(copy.currentRow(), 0);
        EXPECT_EQ(copy.selectedItem(), 1);
    }

    TEST(SongTreeTextTest, plainList_isSeparateFromTheTree)
    {
        SongTree tree;
        tree.addTopLevel("A", makeName("a.bmp"));
        const LineList list = tree.lines();
        // The list keeps its own text and its own hold on the name, so both can be read after the
        // tree is emptied.
        tree.clear();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].text, "A");
        EXPECT_EQ(*list[0].name, "a.bmp");
    }

    // An indent is measured against the level the previous line was given, not against its blanks.
    // "\tA" lands at level 1, so "\tB" with one blank goes below it, whereas loadFromText makes
    // the same two lines siblings.
    TEST(SongTreeTextTest, lineRule)
    {
        const struct {
            const char* what;
            Lines in;
            Lines out;
        } cases[] = {
            { "blanks in any mix", { "A", " x", "\ty", "\t z", "B" },
                { "A", "\tx", "\ty", "\t\tz", "B" } },
            { "deeper by the previous level", { "A", "\tb", "\tc", "\t\td", " e" },
                { "A", "\tb", "\tc", "\t\td", "\te" } },
            { "one beyond the last level", { "\tA", "\t\tB" }, { "A", "\tB" } },
            { "same as the last level nests", { "\tA", "\tB" }, { "A", "\tB" } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            LineList list;
            for (const std::string& text : c.in)
                list.push_back(TreeLine { text, nullptr });
            SongTree tree;
            tree.copyLines(list);
            EXPECT_EQ(allLines(tree), c.out);
        }
    }

    TEST(SongTreeTextTest, lineRule_jumpTooDeep_failsKeepingTheLinesBefore)
    {
        SongTree tree;
        // The inner handler checks the message and throws again, so that the outer macro still
        // sees the exception and checks its type.
        EXPECT_THROW(
            {
                try {
                    tree.copyLines({ { "A", nullptr }, { "\t\t\tb", nullptr } });
                } catch (const OutlineError& e) {
                    EXPECT_STREQ(e.what(), "File load error");
                    throw;
                }
            },
            OutlineError);
        EXPECT_EQ(allLines(tree), (Lines { "A" }));
    }

    // Lines made from a tree carry their levels, so a copy keeps texts that begin with blanks,
    // as the chooser's copies of the playing list must.
    TEST(SongTreeTextTest, copyOfATreesLines_keepsTextsThatBeginWithBlanks)
    {
        SongTree source;
        const int first = source.addTopLevel(" A", makeName("a.bmp"));
        source.addChild(first, " x", makeName("x.wav"));
        // Placed by its blanks this text would be misread as a deeper item; the blank at its end
        // has to survive as well.
        source.addChild(first, "\t\ty ", makeName("y.wav"));
        const int second = source.addTopLevel("\tB", nullptr);
        source.addChild(second, "", nullptr);
        SongTree copy;
        copy.copyLines(source.lines());
        ASSERT_EQ(copy.count(), 5);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(copy.text(n), source.text(n)) << n;
            EXPECT_EQ(copy.level(n), source.level(n)) << n;
            EXPECT_EQ(copy.name(n), source.name(n)) << n;
        }
        // A song's level cannot come before any topic's.
        EXPECT_THROW(copy.copyLines({ { "\tx", nullptr, 2 } }), OutlineError);
    }

    // CP1251 bytes: "Тема Ёлки" upper case and "тема ёлки" lower case; "Ї" and "ї".
    const std::string upperTopic = "\xD2\xC5\xCC\xC0 \xA8\xCB\xCA\xC8 \xAF";
    const std::string lowerTopic = "\xF2\xE5\xEC\xE0 \xB8\xEB\xEA\xE8 \xBF";

    // The lines are Intro 0, Song 1, the CP1251 topic 2, song 3 and intro 4. A song is found by
    // its TAB and title together, which is why "\tSONG" gives 1, the first of the two songs.
    TEST(SongTreeTextTest, findLine_ignoresLetterCaseAndFindsOnlyWholeLines)
    {
        SongTree tree;
        tree.addTopLevel("Intro", nullptr);
        tree.addChild(1, "Song", nullptr);
        tree.addTopLevel(upperTopic, nullptr);
        tree.addChild(3, "song", nullptr);
        tree.addTopLevel("intro", nullptr);

        EXPECT_EQ(tree.findLine(lowerTopic), 2);
        EXPECT_EQ(tree.findLine("INTRO"), 0) << "the first of two equal lines";
        EXPECT_EQ(tree.findLine("Song"), -1) << "a song's bare title finds nothing";
        EXPECT_EQ(tree.findLine("\tSONG"), 1);
        EXPECT_EQ(tree.findLine("\tnothing"), -1);
        EXPECT_EQ(tree.findLine(""), -1);
        EXPECT_EQ(tree.findLine("Intr"), -1);

        tree.deleteLine(0);
        EXPECT_EQ(tree.findLine("intro"), 2);
        tree.deleteLine(2);
        EXPECT_EQ(tree.findLine("intro"), -1);
        tree.addTopLevel("INTRO", nullptr);
        EXPECT_EQ(tree.findLine("intro"), 2);
    }

    TEST(SongTreeTextTest, attachName_replacesTheNameOfTheLine)
    {
        SongTree tree;
        tree.addTopLevel("A", nullptr);
        tree.addChild(1, "a1", nullptr);
        const AttachedName file = makeName("a1.wav");
        tree.attachName(1, file);
        EXPECT_EQ(tree.lineName(1).get(), file.get());
        EXPECT_EQ(tree.name(2).get(), file.get());
        EXPECT_EQ(tree.lineName(0), nullptr);
    }

} // namespace
} // namespace vereskon
