/*
 * Checks how a catalogue in INI form becomes a tree of topics and songs. The fixture writes the
 * text to a file, opens it as a TIniFile and lets loadAll() fill the tree, which the tests read
 * back as lines of title and file name, with a tab before each song. The counts in the catalogue
 * decide how many items appear, and a key that is not there yields ERROR in its place. Reading
 * each key by name serves as the reference for what the loader must find. The tree lasts through
 * several loads in one test, each replacing what the last one left.
 */
#include "ansi_text.h"
#include "catalogue_loader.h"
#include "ini_file.h"
#include "profile_folder_fixture.h"
#include "song_tree.h"
#include "tree_text.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::linesWithNames;
    using Lines = std::vector<std::string>;

    // CP1251 bytes of UTF-8 text, for readable Cyrillic in the expectations.
    std::string ansi(const char* utf8)
    {
        return fromUnicode(QString::fromUtf8(utf8));
    }

    class LoadAllTest : public testing::ProfileFolderTest {
    protected:
        // Writes the catalogue from UTF-8 text, in CP1251 with CR LF line ends, and loads it.
        void load(const char* utf8Text)
        {
            std::string bytes;
            // The text is converted first, so this loop sees one byte for each character and puts
            // a CR before each LF.
            for (const char c : ansi(utf8Text)) {
                if (c == '\n')
                    bytes += '\r';
                bytes += c;
            }
            const QString path = pathOf("disc/tracker.ini");
            writeBytes(path, bytes);
            const TIniFile catalogue(path.toStdString());
            loadAll(tree, catalogue);
        }

        SongTree tree;
    };

    TEST_F(LoadAllTest, topicsFollowedByTheirSongsInCatalogueOrder)
    {
        // The keys of Topic3 stand in reverse, its count after its songs, so the result must not
        // depend on the order of keys within a section.
        load(R"([Main]
QuantityTopics=3
Topic1=Утро
Topic2=Пустая тема
Topic3=Вечер
[Topic1]
Pic0=t1.bmp
QuantitySounds=2
Sound1=Заря
SndFile1=zarya.wav
Sound2=Туман
SndFile2=tuman.wav
[Topic2]
Pic0=t2.bmp
QuantitySounds=0
[Topic3]
SndFile1=koster.wav
Sound1=Костёр
QuantitySounds=1
Pic0=t3.bmp
)");
        EXPECT_EQ(linesWithNames(tree),
            (Lines { ansi("Утро|t1.bmp"), ansi("\tЗаря|zarya.wav"), ansi("\tТуман|tuman.wav"),
                ansi("Пустая тема|t2.bmp"), ansi("Вечер|t3.bmp"), ansi("\tКостёр|koster.wav") }));
        for (const int topic : { 1, 4, 5 })
            EXPECT_FALSE(tree.isOpen(topic)) << topic;
        // Item 4 is Пустая тема: topic 1 and its two songs take the numbers 1 to 3.
        EXPECT_FALSE(tree.hasSongs(4));
        EXPECT_EQ(tree.selectedItem(), 1);
    }

    TEST_F(LoadAllTest, missingKeysGiveErrorItems)
    {
        // The count of 3 gives three songs although each lacks something: the first a file, the
        // second both parts, the third a title. Topic2 has a title but no section, so its picture
        // is ERROR and it has no songs.
        load(R"([Main]
QuantityTopics=2
Topic2=Вторая
[Topic1]
QuantitySounds=3
Sound1=Первая
SndFile3=three.wav
)");
        EXPECT_EQ(linesWithNames(tree),
            (Lines { "ERROR|ERROR", ansi("\tПервая|ERROR"), "\tERROR|ERROR", "\tERROR|three.wav",
                ansi("Вторая|ERROR") }));
    }

    TEST_F(LoadAllTest, topicCountDecidesHowManyTopicsLoad)
    {
        // Each text in main ends inside [Main], so the Topic1 line that the test appends still
        // belongs to that section. The topic is complete in every case, so an empty tree comes
        // from the count alone.
        const struct {
            const char* name;
            const char* main;
            Lines expected;
        } cases[] = {
            { "missing", "[Main]\n", {} },
            { "zero", "[Main]\nQuantityTopics=0\n", {} },
            { "negative", "[Main]\nQuantityTopics=-2\n", {} },
            { "far below zero", "[Main]\nQuantityTopics=$86100997\n", {} },
            { "not a number", "[Main]\nQuantityTopics=two\n", {} },
            { "one topic is a catalogue too", "[Main]\nQuantityTopics=1\n",
                { ansi("Одна|one.bmp"), "\ts|s.wav" } },
            { "hexadecimal", "[Main]\nQuantityTopics=0x1\n",
                { ansi("Одна|one.bmp"), "\ts|s.wav" } },
        };
        for (const auto& c : cases) {
            load((std::string(c.main)
                + "Topic1=Одна\n[Topic1]\nPic0=one.bmp\nQuantitySounds=1\nSound1=s\nSndFile1=s."
                  "wav\n")
                     .c_str());
            EXPECT_EQ(linesWithNames(tree), c.expected) << c.name;
        }
    }

    TEST_F(LoadAllTest, mistypedCountsStopAtTheMostItemsATreeHolds)
    {
        load("[Main]\nQuantityTopics=3\n[Topic1]\nQuantitySounds=2000000000\n");
        // The topic takes one place and its songs the other 65534, so nothing is left for topics 2
        // and 3.
        EXPECT_EQ(tree.count(), 65535);
        EXPECT_EQ(tree.level(1), 1);
        EXPECT_EQ(tree.line(65534), "\tERROR");

        // This time topics alone reach the limit, as none of them has a section with songs.
        load("[Main]\nQuantityTopics=2000000000\n");
        EXPECT_EQ(tree.count(), 65535);
    }

    TEST_F(LoadAllTest, replacesWhatTheTreeHeld)
    {
        tree.addTopLevel("old", makeName("old.bmp"));
        load("[Main]\nQuantityTopics=1\n");
        // The count of 1 makes an item even though Topic1 has neither a title nor a section; the
        // old item is gone.
        EXPECT_EQ(linesWithNames(tree), (Lines { "ERROR|ERROR" }));
    }

    // The loader walks each section once and finds the numbered keys itself; what it finds
    // must be what reading every key by name finds, however the file spells its keys.
    TEST_F(LoadAllTest, readsWhatReadingEachKeyByNameReads)
    {
        // Names match without regard to case, and the first of several equal keys or sections
        // wins. The number must be spelled plainly: Topic01 and Sound+2 are not 1 and 2. Quotes
        // keep the spaces inside them, $3 counts as 3, and 4x is no number, so Topic3 gets no
        // songs. Topic1 stops at its count of 2 and leaves Sound3 out.
        load(R"(; a catalogue edited by hand
[main]
quantitytopics = 3
TOPIC2="  Вторая "
Topic1=Первая
Topic1=ignored, the first one wins
Topic01=not topic 1
Topic3
Topic 3=not topic 3 either
[Topic1]
sndfile2=b.wav
SOUND1 = " Один"
SndFile1=a.wav
Sound2=Два
Sound2=not the first
Sound3=past the count
QuantitySounds=2
Pic0=first.bmp
PIC0=second.bmp
=no key
[Topic2]
QuantitySounds=$3
Sound02=not song 2
Sound+2=not song 2 either
Sound3=Три
[TOPIC1]
Sound1=a second section is never read
[Topic3]
QuantitySounds=4x
Sound1=not a count, no songs
)");
        const TIniFile catalogue(pathOf("disc/tracker.ini").toStdString());
        Lines byName;
        // The default of -1 ends the loop before its first pass when the count is missing or
        // unreadable.
        for (int t = 1; t <= catalogue.ReadInteger("Main", "QuantityTopics", -1); ++t) {
            const std::string section = "Topic" + std::to_string(t);
            byName.push_back(catalogue.ReadString("Main", section, "ERROR") + '|'
                + catalogue.ReadString(section, "Pic0", "ERROR"));
            for (int k = 1; k <= catalogue.ReadInteger(section, "QuantitySounds", -1); ++k) {
                const std::string n = std::to_string(k);
                byName.push_back('\t' + catalogue.ReadString(section, "Sound" + n, "ERROR") + '|'
                    + catalogue.ReadString(section, "SndFile" + n, "ERROR"));
            }
        }
        EXPECT_EQ(linesWithNames(tree), byName);
        // Written out as well, because the comparison above would not notice a mistake that both
        // ways of reading share.
        EXPECT_EQ(linesWithNames(tree),
            (Lines { ansi("Первая|first.bmp"), ansi("\t Один|a.wav"), ansi("\tДва|b.wav"),
                ansi("  Вторая |ERROR"), "\tERROR|ERROR", "\tERROR|ERROR", ansi("\tТри|ERROR"),
                "ERROR|ERROR" }));
    }

    TEST_F(LoadAllTest, aValueIsCutAsReadingItByNameCutsIt)
    {
        const std::string longTitle(1500, 'x');
        load(("[Main]\nQuantityTopics=1\nTopic1=" + longTitle
            + "\n[Topic1]\nQuantitySounds=1\nSound1=" + longTitle + "\nSndFile1=s.wav\n")
                 .c_str());
        // Of 1500 characters the first 1023 remain, for the topic in [Main] and for the song in
        // its own section alike.
        EXPECT_EQ(tree.text(1), std::string(1023, 'x'));
        EXPECT_EQ(tree.text(2), std::string(1023, 'x'));
    }

    TEST_F(LoadAllTest, tellsTheTreesViewOnceForTheWholeCollection)
    {
        int changes = 0;
        // The listener is set before the load, so clearing the tree and adding 40 topics and 200
        // songs must together count as one change.
        tree.setChangeListener([&changes] { ++changes; });
        load("[Main]\nQuantityTopics=40\n[Topic1]\nQuantitySounds=200\n");
        EXPECT_EQ(tree.count(), 240);
        EXPECT_EQ(changes, 1);
    }

    TEST_F(LoadAllTest, missingCatalogueGivesAnEmptyTree)
    {
        tree.addTopLevel("old", makeName("old.bmp"));
        // Nothing exists at this path, so there is no count to read; the old item must go all the
        // same.
        const TIniFile catalogue(pathOf("nowhere/tracker.ini").toStdString());
        loadAll(tree, catalogue);
        EXPECT_EQ(tree.count(), 0);
    }

} // namespace
} // namespace vereskon
