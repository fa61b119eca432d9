/*
 * Checks ProfileFile on two levels. The first half works on text in memory: values, section lists,
 * the NUL-separated block of readSection, and edits, whose result is compared byte for byte so
 * that a change to an untouched line shows. The second half works on real files: how profilePath
 * turns a name into a path, how load treats missing, special and overlong files, when loadShared
 * hands out the same copy, and how a save replaces a file without losing the old one when it
 * fails.
 */
#include "atomic_file.h"
#include "bounded_read.h"
#include "fifo_guard.h"
#include "profile_file.h"
#include "profile_folder_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>

namespace vereskon {
namespace {

    using testing::FileSizeLimit;
    using testing::ProfileFolderTest;

    // Gives a missing value a text of its own, so that an absent key and a key with an empty value
    // stay apart in the comparisons.
    std::string valueOr(const ProfileFile& file, std::string_view section, std::string_view key)
    {
        const auto value = file.value(section, key);
        return value ? std::string(*value) : std::string("<none>");
    }

    TEST(ProfileFileReading, valuesAreTrimmedAndLoseOnePairOfQuotes)
    {
        // Blanks around the value go first, then one pair of like quotes at its two ends, so
        // blanks inside the quotes stay. A lone quote or two unlike ones are no pair. A semicolon
        // starts a comment at the start of a line, not after a value, and the first equals sign
        // ends the key, so k=a=b gives a=b.
        const struct {
            const char* line;
            const char* expected;
        } cases[] = {
            { "k = v", "v" },
            { "k=\"v\"", "v" },
            { "k=''v''", "'v'" },
            { "k=' v'", " v" },
            { "k=\"\"v\"\"", "\"v\"" },
            { "k=1 ;x", "1 ;x" },
            { "k=\"v", "\"v" },
            { "k=\"v'", "\"v'" },
            { "k=\"", "\"" },
            { "k=", "" },
            { "\t k \t=\t in ner \t", "in ner" },
            { "k=a=b", "a=b" },
            { "k", "<none>" },
            { ";k=v", "<none>" },
            { "  ;k=v", "<none>" },
        };
        for (const auto& c : cases) {
            const ProfileFile file(std::string("[s]\r\n") + c.line + "\r\n");
            EXPECT_EQ(valueOr(file, "s", "k"), c.expected) << c.line;
        }
    }

    TEST(ProfileFileReading, everyLineEndReadsTheSame)
    {
        for (const std::string end : { "\r\n", "\n", "\r" }) {
            const ProfileFile file(
                "[Main]" + end + "a=1" + end + end + "b = two" + end + "[Next]" + end + "a=3");
            EXPECT_EQ(valueOr(file, "Main", "a"), "1") << end.size();
            EXPECT_EQ(valueOr(file, "Main", "b"), "two");
            EXPECT_EQ(valueOr(file, "Next", "a"), "3");
            // sectionEntries leaves out the blank line and closes up the blanks around the equals
            // sign, so b = two comes back as b=two.
            EXPECT_EQ(file.sectionEntries("Main"), (std::vector<std::string> { "a=1", "b=two" }));
        }
    }

    // Each kind of line end, also as the very last byte, where a bare CR once made the walk
    // step past the end of the text.
    TEST(ProfileFileReading, lineEndsAtTheEndOfTheText)
    {
        using Lines = std::vector<std::string_view>;
        // A written line ends in CR LF whatever the file uses, while the other lines keep their
        // ends. A new key goes after the last line that is not blank: [s] CR a=1 CR CR gets k=v
        // between a=1 and the blank line. If the text stops without a line end, as in [s], one is
        // added first so that header and key do not run together.
        const struct {
            std::string bytes;
            Lines lines; // of section s
            std::string afterWrite; // after k=v is set in section s
        } cases[] = {
            { "[s]\r", {}, "[s]\rk=v\r\n" },
            { "[s]\n", {}, "[s]\nk=v\r\n" },
            { "[s]\r\n", {}, "[s]\r\nk=v\r\n" },
            { "[s]", {}, "[s]\r\nk=v\r\n" },
            { "[s]\ra=1\r", { "a=1" }, "[s]\ra=1\rk=v\r\n" },
            { "[s]\ra=1\r\r", { "a=1", "" }, "[s]\ra=1\rk=v\r\n\r" },
            { "[s]\rk=old\r", { "k=old" }, "[s]\rk=v\r\n" },
            { "[s]\r\r\n\n\r", { "", "", "" }, "[s]\rk=v\r\n\r\n\n\r" },
            { "\r[s]\r", {}, "\r[s]\rk=v\r\n" },
            { "x\r", {}, "x\r[s]\r\nk=v\r\n" },
        };
        for (const auto& c : cases) {
            ProfileFile file(c.bytes);
            EXPECT_EQ(file.sectionLines("s"), c.lines) << ::testing::PrintToString(c.bytes);
            file.setValue("s", "k", "v");
            EXPECT_EQ(file.bytes(), c.afterWrite) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(valueOr(file, "s", "k"), "v") << ::testing::PrintToString(c.bytes);
        }
    }

    TEST(ProfileFileReading, namesMatchWithoutRegardToLetterCase)
    {
        // [Тема] and key Ключ in CP1251, asked for in upper case.
        const ProfileFile file(
            "[ Main ]\r\nAudioDir=a\\\r\n[\xD2\xE5\xEC\xE0]\r\n\xCA\xEB\xFE\xF7=1\r\n");
        // Blanks inside the brackets are not part of the name, so [ Main ] is found as MAIN.
        EXPECT_EQ(valueOr(file, "MAIN", "audiodir"), "a\\");
        // These Cyrillic capitals lie 0x20 below their small letters, E5 to C5 for one, so
        // matching by ASCII letter case alone would miss the section.
        EXPECT_EQ(valueOr(file, "\xD2\xC5\xCC\xC0", "\xCA\xCB\xDE\xD7"), "1");
        EXPECT_TRUE(file.hasSection("main"));
        EXPECT_FALSE(file.hasSection("Mai"));
    }

    TEST(ProfileFileReading, oddLines)
    {
        const ProfileFile file(
            std::string("k=before\r\nfree text\r\n[]\r\nk=empty name\r\n[s]\r\n#k=v\r\n"
                        "=nokey\r\nbare\r\nk=first\r\nK=second\r\n[S]\r\nz=hidden\r\n"
                        "[broken\r\nq=1\r\n"));
        EXPECT_EQ(valueOr(file, "", "k"), "empty name"); // only a literal [] is section ""
        EXPECT_EQ(valueOr(file, "s", "#k"), "v");
        // A line that starts with the equals sign has no key, not an empty one.
        EXPECT_EQ(valueOr(file, "s", ""), "<none>");
        EXPECT_EQ(valueOr(file, "s", "bare"), "<none>");
        EXPECT_EQ(valueOr(file, "s", "k"), "first");
        EXPECT_EQ(valueOr(file, "s", "z"), "<none>"); // a later copy of a section is not searched
        EXPECT_EQ(valueOr(file, "S", "q"), "<none>");
        EXPECT_EQ(valueOr(file, "s", "[broken"), "<none>");
    }

    TEST(ProfileFileReading, linesBeforeTheFirstHeaderBelongToNoSection)
    {
        const ProfileFile file("k=v\r\n[s]\r\nx=1\r\n");
        EXPECT_EQ(valueOr(file, "", "k"), "<none>");
        EXPECT_EQ(valueOr(file, "s", "k"), "<none>");
    }

    // An editor that saves as UTF-8 puts a byte-order mark in front of the first header; the
    // header is read all the same, and edits keep the mark and touch only their own lines.
    TEST(ProfileFileReading, utf8MarkInFrontOfTheFirstHeaderIsSkipped)
    {
        ProfileFile file("\xEF\xBB\xBF[s]\r\nk=v\r\n[t]\r\nx=1\r\n");
        EXPECT_EQ(valueOr(file, "s", "k"), "v");
        file.setValue("s", "k", "w");
        EXPECT_EQ(file.bytes(), "\xEF\xBB\xBF[s]\r\nk=w\r\n[t]\r\nx=1\r\n");
        // The mark stands on the same line as [s], so the removal has to start after it.
        EXPECT_TRUE(file.removeSection("s"));
        EXPECT_EQ(file.bytes(), "\xEF\xBB\xBF[t]\r\nx=1\r\n");
        // Only a mark at the very start is one.
        EXPECT_FALSE(ProfileFile(" \xEF\xBB\xBF[s]\r\nk=v\r\n").hasSection("s"));
    }

    class SectionBlock : public ::testing::Test {
    protected:
        const ProfileFile file { "[s]\r\nname1=val1\r\n; comment\r\n\r\nname2 =\r\n  name3  \r\n"
                                 "name4= val4\r\n[t]\r\n" };
        // 11 bytes for name1, 7 for name2, 6 for name3 and 11 for name4 make 35, and the closing
        // NUL makes 36. The length has to be given, since a string built from the bare literal
        // would end at the first NUL.
        const std::string whole { "name1=val1\0name2=\0name3\0name4=val4\0\0", 36 };

        std::pair<int32_t, std::string> read(int32_t size, std::string_view section = "s") const
        {
            // Four more bytes than readSection is told of, filled with #, show whether it writes
            // past the end.
            std::string buffer(static_cast<size_t>(size) + 4, '#');
            const int32_t n = file.readSection(section, buffer.data(), size);
            return { n, buffer };
        }
    };

    TEST_F(SectionBlock, holdsTheEntriesEachEndedByNulAndOneMoreNul)
    {
        const auto [n, buffer] = read(100);
        // The count includes the NUL after the last entry but not the one that closes the block.
        EXPECT_EQ(n, 35);
        EXPECT_EQ(buffer.substr(0, 36), whole);
    }

    TEST_F(SectionBlock, buffersOfEverySize)
    {
        // A block that does not fit is cut to size - 2 bytes and closed by two NULs. For 35 that
        // is 33: 24 bytes up to name3 and its NUL, then name4=val without its last character. One
        // byte has room for a single NUL, and with a size of 0 nothing is written.
        const struct {
            int32_t size;
            int32_t returned;
            std::string start;
        } cases[] = {
            { 36, 35, whole }, // exact fit
            { 35, 33, std::string("name1=val1\0name2=\0name3\0name4=val\0\0", 35) }, // one short
            { 24, 22, std::string("name1=val1\0name2=\0name\0\0", 24) },
            { 2, 0, std::string("\0\0", 2) },
            { 1, 0, std::string("\0", 1) },
            { 0, 0, "" },
        };
        for (const auto& c : cases) {
            const auto [n, buffer] = read(c.size);
            EXPECT_EQ(n, c.returned) << c.size;
            EXPECT_EQ(buffer.substr(0, c.start.size()), c.start) << c.size;
            EXPECT_EQ(buffer.substr(static_cast<size_t>(c.size)), "####")
                << "wrote past " << c.size;
        }
    }

    // Buffers too small for the second of two short entries, where the cut entry has no room
    // left at all.
    TEST(ProfileFileSmallBuffers, neverCopyMoreThanTheBufferHolds)
    {
        const ProfileFile file("[s]\nA\nB\n");
        // The whole block is five bytes. Cut to size - 2, a size of 4 keeps A and its NUL, and a
        // size of 3 keeps A alone. The room left for B is then 1 - 2 = -1, which must never reach
        // a copy as an unsigned length.
        const struct {
            int32_t size;
            int32_t returned;
            std::string start;
        } cases[] = {
            { 6, 4, std::string("A\0B\0\0", 5) }, // room to spare
            { 5, 4, std::string("A\0B\0\0", 5) }, // exact fit
            { 4, 2, std::string("A\0\0\0", 4) }, // B cut to nothing
            { 3, 1, std::string("A\0\0", 3) }, // B has no room at all
            { 2, 0, std::string("\0\0", 2) },
            { 1, 0, std::string("\0", 1) },
        };
        for (const auto& c : cases) {
            std::string buffer(static_cast<size_t>(c.size) + 4, '#');
            EXPECT_EQ(file.readSection("s", buffer.data(), c.size), c.returned) << c.size;
            EXPECT_EQ(buffer.substr(0, c.start.size()), c.start) << c.size;
            EXPECT_EQ(buffer.substr(static_cast<size_t>(c.size)), "####")
                << "wrote past " << c.size;
        }
    }

    TEST_F(SectionBlock, emptyOrMissingSectionGivesAnEmptyBlock)
    {
        for (const char* section : { "t", "missing" }) {
            const auto [n, buffer] = read(10, section);
            EXPECT_EQ(n, 0) << section;
            EXPECT_EQ(buffer[0], '\0') << section;
        }
    }

    TEST_F(SectionBlock, rawLinesKeepBlankAndCommentLines)
    {
        // Unlike in the block, blanks around the equals sign stay here; those at the two ends of a
        // line are gone.
        EXPECT_EQ(file.sectionLines("s"),
            (std::vector<std::string_view> {
                "name1=val1", "; comment", "", "name2 =", "name3", "name4= val4" }));
    }

    using Edit = std::function<void(ProfileFile&)>;

    // The file is read only as far as each look-up needs; the answers must not depend on
    // which look-ups came before.
    TEST(ProfileFileReading, answersAreTheSameInEveryOrderOfLookUps)
    {
        // [A] is a second copy of [a], and the last line has no line end, so a walk that goes on
        // too far or stops too soon changes an answer.
        const std::string text
            = "top=0\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n;c\r\n[A]\r\nx=9\r\n[c]\r\nz=3";
        using Query = std::pair<std::string, std::string>;
        // That a section is missing is known only at the end of the text, and that a key is
        // missing only at the end of its section.
        std::vector<Query> queries { { "a", "x" }, { "b", "y" }, { "C", "z" }, { "none", "k" },
            { "b", "none" } };
        const std::vector<std::string> expected { "1", "2", "3", "<none>", "<none>" };
        // Has to start sorted: next_permutation ends after the last order in sorting sequence, so
        // from here it goes through 5! = 120 orders.
        std::vector<size_t> order { 0, 1, 2, 3, 4 };
        do {
            const ProfileFile file(text);
            for (const size_t q : order) {
                EXPECT_EQ(valueOr(file, queries[q].first, queries[q].second), expected[q])
                    << queries[q].first << "/" << queries[q].second;
            }
            EXPECT_EQ(file.sectionLines("c"), std::vector<std::string_view> { "z=3" });
        } while (std::next_permutation(order.begin(), order.end()));

        ProfileFile edited(text);
        EXPECT_EQ(valueOr(edited, "a", "x"), "1");
        // The edits come after a single look-up, when the text may be read only in part. They must
        // still reach [b] and leave the second copy [A] with x=9 alone.
        edited.replaceSection("a", { "x=5" });
        edited.setValue("b", "y", "6");
        EXPECT_EQ(
            edited.bytes(), "top=0\r\n[a]\r\nx=5\r\n[b]\r\ny=6\r\n;c\r\n[A]\r\nx=9\r\n[c]\r\nz=3");
        EXPECT_TRUE(edited.hasSection("c"));
        EXPECT_FALSE(edited.hasSection("d"));
    }

    TEST(ProfileFileEditing, changesOnlyTheLinesItTouches)
    {
        // Setting an existing key rewrites its line with the file's own spelling of the key, no
        // blanks around the equals sign and CR LF: K = old LF, 8 bytes, becomes K=new CR LF, 7, so
        // the text shrinks from 26 to 25. Both lengths are given because the text holds a NUL,
        // which must survive. setValue adds a section at the end when it is missing, whereas
        // appendSection adds one even when the name is already there.
        const struct {
            const char* name;
            std::string before;
            Edit edit;
            std::string after;
        } cases[] = {
            { "new section after a final line end", "[a]\r\nx=1\r\n",
                [](ProfileFile& f) { f.setValue("b", "k", "v"); }, "[a]\r\nx=1\r\n[b]\r\nk=v\r\n" },
            { "new section without a final line end", "[a]\r\nx=1",
                [](ProfileFile& f) { f.setValue("b", "k", "v"); }, "[a]\r\nx=1\r\n[b]\r\nk=v\r\n" },
            { "new section in an empty file", "", [](ProfileFile& f) { f.setValue("b", "k", "v"); },
                "[b]\r\nk=v\r\n" },
            { "value replaced in place", std::string("pre\0x\n[a]\n; c\nK = old\ny=2\n", 26),
                [](ProfileFile& f) { f.setValue("A", "k", "new"); },
                std::string("pre\0x\n[a]\n; c\nK=new\r\ny=2\n", 25) },
            { "new key after the last entry", "[a]\r\nx=1\r\n\r\n[b]\r\n",
                [](ProfileFile& f) { f.setValue("a", "k", ""); },
                "[a]\r\nx=1\r\nk=\r\n\r\n[b]\r\n" },
            { "new key after a last line without line end", "[a]\nx=1",
                [](ProfileFile& f) { f.setValue("a", "k", "v"); }, "[a]\nx=1\r\nk=v\r\n" },
            { "section removed with its lines", "[a]\r\nx=1\r\n[b]\r\n;c\r\ny=2\r\n\r\n[c]\r\n",
                [](ProfileFile& f) { EXPECT_TRUE(f.removeSection("B")); },
                "[a]\r\nx=1\r\n[c]\r\n" },
            { "every copy of a section removed", "[a]\r\n[b]\r\nx=1\r\n[c]\r\n[B]\r\ny=2",
                [](ProfileFile& f) { EXPECT_TRUE(f.removeSection("b")); }, "[a]\r\n[c]\r\n" },
            { "section appended without looking", "[s]\r\nx=1",
                [](ProfileFile& f) { f.appendSection("s", { "y" }); },
                "[s]\r\nx=1\r\n[s]\r\ny\r\n" },
            { "several sections removed in one walk",
                "[a]\r\n[b]\r\nx\r\n[c]\r\ny\r\n[B]\r\n[d]\r\nz",
                [](ProfileFile& f) {
                    // Names are taken in any order and letter case, and both copies of [b] go. The
                    // result is true although one of the three names is not in the file.
                    EXPECT_TRUE(f.removeSections({ "C", "b", "none" }));
                },
                "[a]\r\n[d]\r\nz" },
            { "missing section not removed", "[a]\nx=1\n",
                [](ProfileFile& f) { EXPECT_FALSE(f.removeSection("b")); }, "[a]\nx=1\n" },
            { "section replaced, comments kept", "[s]\r\nold=1\r\n;note\r\nother\r\n\r\n[t]\r\n",
                [](ProfileFile& f) {
                    // Old entries go, with or without an equals sign, and the new lines come right
                    // after the header, ahead of the comment and the blank line that stay.
                    f.replaceSection("s", { "a=1", "\"\tb" });
                },
                "[s]\r\na=1\r\n\"\tb\r\n;note\r\n\r\n[t]\r\n" },
            { "section emptied keeps its header", "[s]\nold=1\n[t]\n",
                [](ProfileFile& f) { f.replaceSection("s", {}); }, "[s]\n[t]\n" },
            { "replaced section at the end without line end", "[s]",
                [](ProfileFile& f) { f.replaceSection("s", { "a" }); }, "[s]\r\na\r\n" },
            { "missing section appended", "[a]\r\nx=1",
                [](ProfileFile& f) {
                    // An empty string is written as a blank line. The unfinished last line x=1 is
                    // ended first, so that the header gets a line of its own.
                    f.replaceSection("b", { "", "y" });
                },
                "[a]\r\nx=1\r\n[b]\r\n\r\ny\r\n" },
        };
        for (const auto& c : cases) {
            ProfileFile file(c.before);
            c.edit(file);
            EXPECT_EQ(file.bytes(), c.after) << c.name;
        }
    }

    TEST(ProfileFileEditing, editedFileReadsItsNewValues)
    {
        ProfileFile file("[a]\r\nx=1\r\n");
        file.setValue("a", "x", "2");
        file.setValue("b", "y", "3");
        EXPECT_EQ(valueOr(file, "a", "x"), "2");
        EXPECT_EQ(valueOr(file, "b", "y"), "3");
        ProfileFile moved = std::move(file);
        EXPECT_EQ(valueOr(moved, "b", "y"), "3");
    }

    class ProfileFileOnDisk : public ProfileFolderTest { };

    TEST_F(ProfileFileOnDisk, bareNamesLiveLowerCasedInTheProfileFolder)
    {
        // No file of that name exists yet, so the lower-case spelling is created.
        writeProfileString("Song1_D.INI", "Options", "Driver", "1");
        EXPECT_EQ(profilePath("song1_d.ini"), folder() + "/song1_d.ini");
        EXPECT_EQ(readBytes(folder() + "/song1_d.ini"), "[Options]\r\nDriver=1\r\n");
        const ProfileFile file = ProfileFile::load(profilePath("SONG1_d.ini"));
        EXPECT_EQ(valueOr(file, "options", "driver"), "1");
    }

    TEST_F(ProfileFileOnDisk, bareNameFindsTheFileThatIsThereInAnyLetterCase)
    {
        writeBytes(folder() + "/Song1_d.ini", "[Options]\r\nDriver=1\r\n");
        // A file that is already there wins over lower-casing; otherwise a store saved with a
        // capital S would be passed over and a second one begun.
        EXPECT_EQ(profilePath("song1_d.ini"), folder() + "/Song1_d.ini");
        EXPECT_EQ(profilePath("SONG1_D.INI"), folder() + "/Song1_d.ini");
        writeProfileString("song1_d.ini", "Options", "Driver", "0");
        // The file that was there is written and kept under its own name.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList { "Song1_d.ini" });
        EXPECT_EQ(readBytes(folder() + "/Song1_d.ini"), "[Options]\r\nDriver=0\r\n");

        // Where several spellings lie side by side, every spelling of the name reaches the
        // lower-case one, so that no two callers part ways.
        writeBytes(folder() + "/song1_d.ini", "");
        EXPECT_EQ(profilePath("Song1_d.ini"), folder() + "/song1_d.ini");
        EXPECT_EQ(profilePath("song1_d.ini"), folder() + "/song1_d.ini");
    }

    TEST_F(ProfileFileOnDisk, folderWithCyrillicLettersIsUsedAsThePlatformNamesIt)
    {
        const QString cyrillic = pathOf(QStringLiteral("Пользователь/настройки"));
        setProfileFolder(cyrillic.toStdString());
        EXPECT_EQ(profileFolder(), cyrillic.toStdString());
        writeProfileString("song1_d.ini", "Options", "Driver", "1");
        EXPECT_EQ(readBytes(cyrillic + "/song1_d.ini"), "[Options]\r\nDriver=1\r\n");
        EXPECT_EQ(
            profilePath((cyrillic + "/song1_d.ini").toStdString()), cyrillic + "/song1_d.ini");
    }

    TEST_F(ProfileFileOnDisk, failedWriteNamesACyrillicPathInLettersTheUserCanRead)
    {
        // This file blocks the folder that would have to be made below it, so the write must fail.
        writeBytes(pathOf(QStringLiteral("Файл")), "not a folder");
        setProfileFolder(pathOf(QStringLiteral("Файл/vereskon")).toStdString());
        try {
            writeProfileString("song1_d.ini", "Options", "Driver", "1");
            FAIL() << "no error";
        } catch (const ProfileWriteError& error) {
            // Messages are UTF-8 on their way to the error box.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                "Unable to write to " + pathOf(QStringLiteral("Файл/vereskon/song1_d.ini")));
        }
    }

    TEST_F(ProfileFileOnDisk, fileThatIsNotARegularFileReadsAsMissing)
    {
        const QString fifo = folder() + "/fifo.ini";
        QDir().mkpath(folder());
        ASSERT_TRUE(testing::makeFifo(fifo));
        // Starts with text of its own, so that the empty bytes below show what load returned.
        ProfileFile file("x");
        // If load opened the FIFO and waited for a writer, the guard would end the wait after
        // about five seconds and return true.
        EXPECT_FALSE(testing::blockedOnFifo(fifo, [&] { file = ProfileFile::load(fifo); }));
        EXPECT_EQ(file.bytes(), "");

        QDir().mkpath(folder() + "/folder.ini");
        EXPECT_EQ(ProfileFile::load(folder() + "/folder.ini").bytes(), "");
    }

    TEST_F(ProfileFileOnDisk, filesAreReadWithABound)
    {
        using Outcome = BoundedRead::Outcome;
        QDir().mkpath(folder());
        writeBytes(folder() + "/ten", "0123456789");
        writeBytes(folder() + "/eleven", "0123456789A");
        ASSERT_TRUE(testing::makeFifo(folder() + "/fifo"));
        struct Case {
            QString path;
            Outcome outcome;
            std::string bytes;
        };
        // A length equal to the bound is still read; one byte more gives TooLong and no bytes, not
        // the first ten. A folder and a FIFO count as missing. The pagemap row shows why the
        // reported size cannot be relied on: the bytes that arrive have to be counted.
        const Case cases[] = {
            { folder() + "/ten", Outcome::Read, "0123456789" },
            { folder() + "/eleven", Outcome::TooLong, "" },
            { folder() + "/absent", Outcome::Missing, "" },
            { folder(), Outcome::Missing, "" },
            { folder() + "/fifo", Outcome::Missing, "" },
            // A file that tells a size of 0 and never ends.
            { "/proc/self/pagemap", Outcome::TooLong, "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            BoundedRead read;
            EXPECT_FALSE(testing::blockedOnFifo(
                folder() + "/fifo", [&] { read = readRegularFile(c.path, 10); }));
            EXPECT_EQ(read.outcome, c.outcome);
            EXPECT_EQ(read.bytes, c.bytes);
        }
        // A file that tells a size of 0 and holds text is read whole.
        const BoundedRead status = readRegularFile("/proc/self/status", 1 << 20);
        EXPECT_EQ(status.outcome, Outcome::Read);
        EXPECT_NE(status.bytes.find("Name:"), std::string::npos);
    }

    TEST_F(ProfileFileOnDisk, fileBeyondTheBoundIsRefusedAsDamagedWithItsPath)
    {
        const QString path = folder() + "/song1_d.ini";
        QDir().mkpath(folder());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the bound. Resizing sets the length without the test writing that much
        // data.
        ASSERT_TRUE(file.resize(static_cast<qint64>(kProfileFileLimit) + 1));
        file.close();
        try {
            ProfileFile::load(path);
            FAIL() << "read";
        } catch (const ProfileDamagedError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Файл %1 повреждён: он больше 64 МБ").arg(path));
        }
        // A write that would start from it keeps it.
        EXPECT_THROW(
            writeProfileString(path.toStdString(), "Options", "Driver", "1"), ProfileDamagedError);
        // The length is unchanged, so the refused write did not put a short file with just the new
        // key in its place.
        EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(kProfileFileLimit) + 1);

        ASSERT_TRUE(QFile(path).resize(static_cast<qint64>(kProfileFileLimit)));
        EXPECT_EQ(ProfileFile::load(path).bytes().size(), kProfileFileLimit);
    }

    TEST_F(ProfileFileOnDisk, leftoversOfAnEndedReplaceGoAndNothingElse)
    {
        QDir().mkpath(folder());
        // The pattern is a name ending in .ini or .conf, in any letter case, then a dot and six
        // letters or digits.
        const QStringList leftovers = { "song1_d.ini.Ab3xZ9", "Song1_D.INI.abcdef",
            "vereskon.conf.XYZ123", "disc-0a1b.ini.000000" };
        // These miss the pattern in one way each: no suffix at all, another ending, five or seven
        // characters, a hyphen among the six, nothing before .ini, or more text after it. The last
        // name does fit and is kept because its lock is held.
        const QStringList kept = { "song1_d.ini", "vereskon.conf", "notes.txt.abcdef",
            "song1_d.ini.abcde", "song1_d.ini.abcdefg", "song1_d.ini.ab-def", ".ini.abcdef",
            "song1_d.ini.abcdef.bak", "being-written.ini.Qw12er" };
        for (const QString& name : leftovers + kept)
            writeBytes(folder() + '/' + name, "x");
        QDir().mkpath(folder() + "/folder.ini.abcdef");
        ASSERT_TRUE(QFile::link(folder() + "/song1_d.ini", folder() + "/link.ini.abcdef"));
        ASSERT_TRUE(testing::makeFifo(folder() + "/fifo.ini.abcdef"));
        // Another program that is writing its temporary file holds its lock.
        QFile writing(folder() + "/being-written.ini.Qw12er");
        ASSERT_TRUE(writing.open(QIODevice::ReadWrite));
        // An flock belongs to the open file, not to the process, so a second open within this
        // program finds the file locked just as another program would. The lock lasts while
        // writing stays open, here to the end of the test.
        ASSERT_EQ(flock(writing.handle(), LOCK_EX), 0);

        EXPECT_FALSE(testing::blockedOnFifo(
            folder() + "/fifo.ini.abcdef", [&] { removeLeftoverTemporaries(folder()); }));
        QStringList expected = kept;
        expected << "folder.ini.abcdef"
                 << "link.ini.abcdef"
                 << "fifo.ini.abcdef";
        expected.sort();
        // Hidden is needed to list .ini.abcdef and System to list the FIFO; without them both
        // would seem to be gone.
        QStringList left = QDir(folder()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, expected);
    }

    TEST_F(ProfileFileOnDisk, replaceKeepsTheFilesPermissionsAndALinkStaysALink)
    {
        const QString target = folder() + "/real.ini";
        writeBytes(target, "[a]\r\n");
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        // The store's name is a link to real.ini. Renaming a new file onto the link itself would
        // turn it into a plain file, so the write has to replace the target.
        ASSERT_TRUE(QFile::link(target, folder() + "/song1_d.ini"));
        writeProfileString("song1_d.ini", "a", "k", "v");
        EXPECT_TRUE(QFileInfo(folder() + "/song1_d.ini").isSymLink());
        EXPECT_EQ(readBytes(target), "[a]\r\nk=v\r\n");
        // The mask leaves out the digit for the current user. Read and write for the owner are
        // 0x4000 + 0x2000, so 0x6000 has to remain, with nothing for group or others.
        EXPECT_EQ(QFile::permissions(target) & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner); // owner, group, others
        QStringList files = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, QStringList({ "real.ini", "song1_d.ini" }));
    }

    TEST_F(ProfileFileOnDisk, namesWithASeparatorAreUsedAsTheyStand)
    {
        // The capitals must survive, since where file names tell letter cases apart the
        // lower-cased path would name another file.
        const QString path = pathOf("Disc/Tracker.INI");
        writeBytes(path, "[Main]\r\nQuantityTopics=2\r\n");
        const ProfileFile file = ProfileFile::load(profilePath(path.toStdString()));
        EXPECT_EQ(valueOr(file, "Main", "QuantityTopics"), "2");
        // A backslash counts as a separator too, so the capital B stays.
        EXPECT_EQ(profilePath("a\\B.ini"), QStringLiteral("a\\B.ini"));
    }

    TEST_F(ProfileFileOnDisk, readersShareAFileOnlyWhileItIsUnchanged)
    {
        const QString path = profilePath("shared.ini");
        writeBytes(path, "[a]\r\nx=1\r\n");
        auto first = ProfileFile::loadShared(path);
        EXPECT_EQ(ProfileFile::loadShared(path), first) << "unchanged: one copy";

        // x=1 and x=2 give texts of the same length, so a comparison of sizes alone would hand out
        // the old copy.
        ProfileFile saved(std::string("[a]\r\nx=2\r\n"));
        saved.save(path); // replaced by a new file of the same size
        auto second = ProfileFile::loadShared(path);
        EXPECT_NE(second, first);
        EXPECT_EQ(valueOr(*second, "a", "x"), "2");

        writeBytes(path, "[a]\r\nx=33\r\n"); // rewritten in place
        EXPECT_EQ(valueOr(*ProfileFile::loadShared(path), "a", "x"), "33");

        QFile::remove(path);
        // A missing file still yields an object, not a null pointer, even though an earlier copy
        // had been shared for this path.
        EXPECT_EQ(ProfileFile::loadShared(path)->bytes(), "") << "gone: read as empty";
    }

    TEST_F(ProfileFileOnDisk, missingFileReadsAsEmpty)
    {
        const ProfileFile file = ProfileFile::load(profilePath("absent.ini"));
        EXPECT_EQ(file.bytes(), "");
        EXPECT_FALSE(file.hasSection("Options"));
    }

    TEST_F(ProfileFileOnDisk, deletingInAMissingFileCreatesItEmpty)
    {
        deleteProfileSection("new.ini", "Selected_S");
        EXPECT_EQ(readBytes(folder() + "/new.ini"), "");
    }

    TEST_F(ProfileFileOnDisk, wholeSectionWrite)
    {
        writeBytes(folder() + "/s.ini", "[Options]\r\nDriver=1\r\n[L]\r\nold\r\n");
        // Lines without an equals sign are written as they stand. The old line goes, and [Options]
        // keeps its bytes.
        writeProfileSection("s.ini", "L", { "\"A", "\"\tx" });
        EXPECT_EQ(
            readBytes(folder() + "/s.ini"), "[Options]\r\nDriver=1\r\n[L]\r\n\"A\r\n\"\tx\r\n");
    }

    TEST_F(ProfileFileOnDisk, failedWriteNamesTheFullPathAndKeepsTheOldFile)
    {
        const QString path = folder() + "/store.ini";
        writeBytes(path, "[Options]\r\nDriver=0\r\n");
        ProfileFile file = ProfileFile::load(path);
        // One line of 4096 characters takes the text well past the limit of 1024 set below.
        file.replaceSection("Big", { std::string(4096, 'x') });
        {
            const FileSizeLimit limit(1024);
            EXPECT_THROW(file.save(path), ProfileWriteError);
        }
        EXPECT_EQ(readBytes(path), "[Options]\r\nDriver=0\r\n");
        EXPECT_EQ(
            QDir(folder()).entryList(QDir::Files), QStringList { "store.ini" }); // no leftovers
    }

    TEST_F(ProfileFileOnDisk, folderThatCannotBeMadeFailsWithTheFullPath)
    {
        writeBytes(pathOf("plain"), "not a folder");
        setProfileFolder(pathOf("plain/vereskon").toStdString());
        try {
            writeProfileString("song1_d.ini", "Options", "Driver", "1");
            FAIL() << "no error";
        } catch (const ProfileWriteError& error) {
            EXPECT_EQ(std::string(error.what()),
                "Unable to write to " + pathOf("plain/vereskon/song1_d.ini").toStdString());
        }
    }

    TEST_F(ProfileFileOnDisk, missingFolderIsCreated)
    {
        // The write makes whatever of the three nested folders is missing.
        setProfileFolder(pathOf("a/b/c").toStdString());
        writeProfileString("x.ini", "s", "k", "v");
        EXPECT_EQ(readBytes(pathOf("a/b/c/x.ini")), "[s]\r\nk=v\r\n");
    }

} // namespace
} // namespace vereskon
