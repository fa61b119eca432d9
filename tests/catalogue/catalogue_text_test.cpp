/*
 * Checks how a catalogue's raw bytes become CP1251 text and how a disc's identity is derived from
 * them. catalogueText is compared byte for byte on single inputs; then loadedFrom sends whole
 * catalogues through asCatalogueText, TIniFile and loadAll into a SongTree, whose lines must come
 * out the same for four encodings of one text.
 */
#include "ansi_text.h"
#include "catalogue_loader.h"
#include "catalogue_text.h"
#include "disc_identity.h"
#include "ini_file.h"
#include "song_tree.h"
#include "tree_text.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::linesWithNames;
    using Lines = std::vector<std::string>;

    std::string ansi(const char* utf8)
    {
        return fromUnicode(QString::fromUtf8(utf8));
    }

    const std::string bom = "\xEF\xBB\xBF";

    TEST(CatalogueText, utf8IsReadAsUtf8AndEverythingElseAsCp1251)
    {
        // The mark is dropped in the conversion, a letter without a CP1251 code becomes one
        // question mark, and mixed input keeps its UTF-8 part as raw bytes.
        const struct {
            const char* what;
            std::string bytes;
            std::string expected;
        } cases[] = {
            { "UTF-8 Cyrillic", "Topic1=Тема\r\n", ansi("Topic1=Тема\r\n") },
            { "UTF-8 with a mark", bom + "Topic1=Ёлка\r\n", ansi("Topic1=Ёлка\r\n") },
            { "CP1251 stays", ansi("Topic1=Тема ёлки\r\n"), ansi("Topic1=Тема ёлки\r\n") },
            // Only a whole file of valid UTF-8 is UTF-8: one CP1251 letter makes it CP1251.
            { "mixed", "A=Тема\r\nB=" + ansi("Ж") + "\r\n", "A=Тема\r\nB=" + ansi("Ж") + "\r\n" },
            { "plain ASCII", "[Main]\r\nAudioDir=audio\\\r\n", "[Main]\r\nAudioDir=audio\\\r\n" },
            { "a letter CP1251 lacks", "A=日\r\n", "A=?\r\n" },
            { "empty", "", "" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(catalogueText(c.bytes), c.expected) << c.what;
    }

    Lines loadedFrom(const std::string& bytes)
    {
        // The second argument supplies the text, so the test writes no tracker.ini.
        const TIniFile catalogue("tracker.ini",
            [&] { return asCatalogueText(std::make_shared<const ProfileFile>(bytes)); });
        SongTree tree;
        loadAll(tree, catalogue);
        return linesWithNames(tree);
    }

    const char* const catalogue = "[Main]\r\nQuantityTopics=2\r\nTopic1=Утро\r\nTopic2=Вечер\r\n"
                                  "[Topic1]\r\nPic0=t1.bmp\r\nQuantitySounds=1\r\n"
                                  "Sound1=Заря\r\nSndFile1=zarya.wav\r\n";

    // An editor's UTF-8, with or without its mark, and a CP1251 file with a mark in front of
    // [Main] give the same tree as the classic CP1251 file.
    TEST(CatalogueText, everyEncodingAndMarkGivesTheSameTree)
    {
        // Topic2 is named in [Main] but has no section of its own, so its picture name comes out
        // as ERROR. The tab marks a song one level below its topic.
        const Lines expected { ansi("Утро|t1.bmp"), ansi("\tЗаря|zarya.wav"), ansi("Вечер|ERROR") };
        EXPECT_EQ(loadedFrom(ansi(catalogue)), expected);
        EXPECT_EQ(loadedFrom(catalogue), expected);
        EXPECT_EQ(loadedFrom(bom + catalogue), expected);
        EXPECT_EQ(loadedFrom(bom + ansi(catalogue)), expected);
    }

    // The identity is 32 hex digits, the first 16 of the digest's 32 bytes.
    TEST(DiscIdentity, isTheStartOfTheCataloguesSha256InHex)
    {
        // The SHA-256 of "abc" begins so.
        EXPECT_EQ(discIdentity("abc"), "ba7816bf8f01cfea414140de5dae2223");
        EXPECT_EQ(discIdentity(ansi(catalogue)), discIdentity(ansi(catalogue)));
        EXPECT_NE(discIdentity(ansi(catalogue)), discIdentity(ansi(catalogue) + "\r\n"));
    }

} // namespace
} // namespace vereskon
