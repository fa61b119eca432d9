/*
 * Pins down how TIniFile reads and writes typed values by section and key, using real files in the
 * profile folder. A read that finds nothing usable gives the caller's default, and booleans follow
 * the number rules of integers. Writes are checked by comparing the whole file afterwards, and a
 * write that fails must raise EIniFileException and leave the old bytes in place.
 */
#include "ini_file.h"
#include "profile_folder_fixture.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::FileSizeLimit;

    class IniFileTest : public testing::ProfileFolderTest {
    protected:
        // Each call writes the same test.ini anew, so a test should be done with one object before
        // it asks for the next.
        TIniFile iniWith(const std::string& bytes)
        {
            writeBytes(folder() + "/test.ini", bytes);
            return TIniFile("test.ini");
        }
    };

    TEST_F(IniFileTest, missingFileSectionOrKeyGivesTheDefault)
    {
        const TIniFile absent("absent.ini");
        EXPECT_EQ(absent.ReadString("Main", "AudioDir", "ERROR"), "ERROR");
        EXPECT_EQ(absent.ReadInteger("Main", "PictureQnt", 0), 0);
        EXPECT_FALSE(absent.ReadBool("Options", "Driver", false));
        const TIniFile ini = iniWith("[Main]\r\nAudioDir=audio\\\r\n");
        EXPECT_EQ(ini.ReadString("main", "AUDIODIR", "ERROR"), "audio\\");
        EXPECT_EQ(ini.ReadString("Main", "PictureDir", "ERROR"), "ERROR");
        EXPECT_EQ(ini.ReadString("Other", "AudioDir", "ERROR"), "ERROR");
        // The default is trimmed too, but on one side: its trailing blanks go while the leading
        // ones stay.
        EXPECT_EQ(ini.ReadString("Main", "PictureName", "  stem  "), "  stem");
        EXPECT_EQ(ini.FileName(), "test.ini");
    }

    TEST_F(IniFileTest, longValuesAreCutTo1023Characters)
    {
        const std::string value(3000, 'v');
        const TIniFile ini = iniWith("[s]\r\nk=" + value + "\r\nnext=1\r\n");
        EXPECT_EQ(ini.ReadString("s", "k", ""), value.substr(0, 1023));
        // The cut applies to the default as well: 3000 characters in, 1023 out.
        EXPECT_EQ(ini.ReadString("s", "missing", value), value.substr(0, 1023));
        EXPECT_EQ(ini.ReadInteger("s", "next", 0), 1);
    }

    TEST_F(IniFileTest, integerRules)
    {
        // Hexadecimal takes the whole 32-bit range and wraps into the sign, so $FFFFFFFF is -1,
        // while decimal 2147483648 is one too many and gives the default. A number followed by
        // anything else is no number: 42abc gives 77, not 42.
        const struct {
            const char* text;
            int32_t expected; // the default is 77
        } cases[] = {
            { "42", 42 },
            { "-1", -1 },
            { "+7", 7 },
            { "007", 7 },
            { "$1F", 31 },
            { "$1f", 31 },
            { "0x1F", 31 },
            { "0X1f", 31 },
            { "0x1", 1 },
            { "-$1F", -31 },
            { "\"12\"", 12 },
            { "2147483647", 2147483647 },
            { "-2147483648", -2147483647 - 1 },
            { "$FFFFFFFF", -1 },
            { "0x80000000", -2147483647 - 1 },
            { "2147483648", 77 },
            { "$100000000", 77 },
            { "42abc", 77 },
            { "true", 77 },
            { "4 2", 77 },
            { "", 77 },
            { "0x", 77 },
            { "$", 77 },
            { "-", 77 },
            { "1.5", 77 },
            { "$1G", 77 },
        };
        std::string bytes = "[s]\r\n";
        for (size_t i = 0; i < std::size(cases); ++i)
            bytes += "k" + std::to_string(i) + "=" + cases[i].text + "\r\n";
        const TIniFile ini = iniWith(bytes);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(ini.ReadInteger("s", "k" + std::to_string(i), 77), cases[i].expected)
                << cases[i].text;
        EXPECT_EQ(ini.ReadInteger("s", "missing", 77), 77);
    }

    TEST_F(IniFileTest, callersKeepIntegersToTheirOwnWidth)
    {
        const TIniFile ini = iniWith("[Main]\r\nPictureQnt=70000\r\n");
        // 70000 - 65536 = 4464: ReadInteger returns the full value and the cast keeps its low 16
        // bits.
        EXPECT_EQ(static_cast<uint16_t>(ini.ReadInteger("Main", "PictureQnt", 0)), 4464);
    }

    TEST_F(IniFileTest, booleanIsAnyIntegerOtherThanZero)
    {
        // Words such as true or yes are not numbers, so they give the default, whichever it is.
        const struct {
            const char* text;
            bool whenDefaultFalse;
            bool whenDefaultTrue;
        } cases[] = {
            { "0", false, false },
            { "1", true, true },
            { "2", true, true },
            { "-1", true, true },
            { "0x1", true, true },
            { "0x10", true, true },
            { "true", false, true },
            { "yes", false, true },
            { "on", false, true },
            { "", false, true },
        };
        for (const auto& c : cases) {
            const TIniFile ini = iniWith(std::string("[Options]\r\nDriver=") + c.text + "\r\n");
            EXPECT_EQ(ini.ReadBool("Options", "Driver", false), c.whenDefaultFalse) << c.text;
            EXPECT_EQ(ini.ReadBool("Options", "Driver", true), c.whenDefaultTrue) << c.text;
        }
    }

    TEST_F(IniFileTest, writeBoolStoresOneOrZeroAndIsReadBack)
    {
        TIniFile store("song1_d.ini");
        EXPECT_FALSE(store.ReadBool("Options", "Driver", false));
        store.WriteBool("Options", "Driver", true);
        EXPECT_TRUE(store.ReadBool("Options", "Driver", false));
        EXPECT_EQ(readBytes(folder() + "/song1_d.ini"), "[Options]\r\nDriver=1\r\n");
        // A second object with other letter cases reaches the same file, section and key; the line
        // is changed in place, not added again.
        TIniFile("Song1_d.ini").WriteBool("OPTIONS", "driver", false);
        EXPECT_EQ(readBytes(folder() + "/song1_d.ini"), "[Options]\r\nDriver=0\r\n");
    }

    TEST_F(IniFileTest, writeBoolKeepsWhatOthersWroteSinceTheFirstRead)
    {
        TIniFile store("song1_d.ini");
        EXPECT_FALSE(store.ReadBool("Options", "Driver", false));
        writeBytes(folder() + "/song1_d.ini", "[Selected_S]\r\n\"A\r\n");
        // The write starts from the file as it is now. Had it started from the empty text of the
        // first read, [Selected_S] would be lost.
        store.WriteBool("Options", "Driver", true);
        EXPECT_EQ(readBytes(folder() + "/song1_d.ini"),
            "[Selected_S]\r\n\"A\r\n[Options]\r\nDriver=1\r\n");
    }

    TEST_F(IniFileTest, failedWriteRaisesWithTheFullPath)
    {
        // A plain file stands where the profile folder should be, so the store below it cannot be
        // created.
        writeBytes(pathOf("plain"), "not a folder");
        setProfileFolder(pathOf("plain").toStdString());
        TIniFile store("song1_d.ini");
        try {
            store.WriteBool("Options", "Driver", true);
            FAIL() << "no error";
        } catch (const EIniFileException& error) {
            EXPECT_EQ(std::string(error.what()),
                "Unable to write to " + pathOf("plain/song1_d.ini").toStdString());
        }
    }

    TEST_F(IniFileTest, failedWriteLeavesTheFileAsItWas)
    {
        // The text is 123 bytes long, so the new version, of the same length, does not fit under
        // the limit of 64.
        const std::string before = "[Options]\r\nDriver=0\r\n" + std::string(100, ';') + "\r\n";
        TIniFile store = iniWith(before);
        {
            const FileSizeLimit limit(64);
            EXPECT_THROW(store.WriteBool("Options", "Driver", true), EIniFileException);
        }
        EXPECT_EQ(readBytes(folder() + "/test.ini"), before);
        // The default is true here, so false shows that the old value was read and the failed one
        // is not remembered.
        EXPECT_FALSE(store.ReadBool("Options", "Driver", true));
    }

} // namespace
} // namespace vereskon
