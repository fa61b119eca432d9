/*
 * Checks how a path written in a catalogue becomes the path of a file on the disc. Each test
 * starts with a temporary folder of its own that holds one empty file, and compares the result
 * with the spelling on disk or, where nothing matches, with the spelling asked for. Paths go in
 * through fromUnicode and are expected back in UTF-8.
 */
#include "ansi_text.h"
#include "disc_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    class DiscPathsTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // The folders come first, because opening a file for writing does not create them.
            QDir(dir.path()).mkpath(QStringLiteral("Audio/Песни"));
            QFile file(dir.path() + QStringLiteral("/Audio/Песни/Zarya.WAV"));
            file.open(QIODevice::WriteOnly);
        }

        std::string root() const { return dir.path().toStdString() + "/"; }
        std::string expected() const { return dir.path().toStdString() + "/Audio/Песни/Zarya.WAV"; }
        std::string resolve(const QString& cataloguePath) const
        {
            return resolveDiscPath(root(), fromUnicode(cataloguePath));
        }

        QTemporaryDir dir;
    };

    TEST_F(DiscPathsTest, findsTheFileWhateverTheSeparatorsAndLetterCase)
    {
        // Beyond letter case, Cyrillic included, the spellings vary the separators, a leading dot,
        // a doubled backslash and a drive letter.
        const QString written[] = {
            QStringLiteral("Audio\\Песни\\Zarya.WAV"),
            QStringLiteral("audio\\песни\\zarya.wav"),
            QStringLiteral("AUDIO/ПЕСНИ/ZARYA.wav"),
            QStringLiteral(".\\audio\\\\песни\\zarya.wav"),
            QStringLiteral("D:\\audio\\песни\\zarya.wav"),
        };
        for (const QString& path : written) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(resolve(path), expected());
        }
    }

    TEST_F(DiscPathsTest, anAbsolutePathIsTakenAsItStands)
    {
        EXPECT_EQ(resolve(dir.path() + QStringLiteral("/audio/ПЕСНИ/zarya.wav")), expected());
    }

    TEST_F(DiscPathsTest, aMissingFileComesBackJoinedAsWritten)
    {
        // With no match, even the folder keeps the written "audio" although the disc has "Audio";
        // only the backslash changes.
        EXPECT_EQ(resolve(QStringLiteral("audio\\нет.wav")), root() + "audio/нет.wav");
        EXPECT_EQ(resolve(QStringLiteral("ERRORzarya.wav")), root() + "ERRORzarya.wav");
    }

    // A name that begins with a colon is taken as a file of the disc; Qt would take it for one
    // of the program's own resources.
    TEST_F(DiscPathsTest, aNameBeginningWithAColonStaysOnTheDisc)
    {
        EXPECT_EQ(resolve(QStringLiteral(":.")), root() + ":.");
        EXPECT_EQ(resolve(QStringLiteral("audio\\:song.wav")), root() + "audio/:song.wav");
        QFile(dir.path() + QStringLiteral("/Audio/:Song.wav")).open(QIODevice::WriteOnly);
        EXPECT_EQ(resolve(QStringLiteral("AUDIO\\:Song.wav")), root() + "Audio/:Song.wav");
    }

} // namespace
} // namespace vereskon
