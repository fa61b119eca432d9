/*
 * Checks how a name written in any letter case, with backslashes, is matched to a file in a disc's
 * folder. FolderSource::find() compares the name with folder listings that it keeps, so repeated
 * lookups cost no new listing while the folder stays the same. When nothing matches, it still
 * returns a path under the disc, in the spelling it was given. The tests build real folders and
 * count listings through listingsMade().
 */
#include "folder_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace vereskon {
namespace {

    class FolderSourceTest : public ::testing::Test {
    protected:
        void put(const QString& name) const
        {
            // QFile does not create folders, so those in the name are made first; opening for
            // writing is enough to create the empty file.
            QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
        }
        // Joins the name to the folder as it is spelled, with no lookup, to give the exact path
        // find() should return.
        std::string inDisc(const QString& name) const { return dir.filePath(name).toStdString(); }

        QTemporaryDir dir;
    };

    TEST_F(FolderSourceTest, aFolderIsListedOnceHoweverManyNamesAreMissed)
    {
        put(QStringLiteral("Audio/Song1.WAV"));
        for (int i = 0; i < 50; ++i)
            put(QStringLiteral("Audio/other%1.wav").arg(i));
        FolderSource disc(dir.path().toStdString());
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(disc.find(QStringLiteral("audio\\song1.wav")),
                inDisc(QStringLiteral("Audio/Song1.WAV")));
            const QString missing = QStringLiteral("missing%1.wav").arg(round);
            // On a miss even the folder keeps the written spelling, audio and not Audio, though
            // that folder was found.
            EXPECT_EQ(disc.find(QStringLiteral("audio\\") + missing),
                inDisc(QStringLiteral("audio/") + missing));
        }
        // The disc's root and its audio folder, each once.
        EXPECT_EQ(disc.listingsMade(), 2);
    }

    TEST_F(FolderSourceTest, aNameMissedAfterTheFolderChangedIsLookedForAgain)
    {
        put(QStringLiteral("AUDIO/one.wav"));
        FolderSource disc(dir.path().toStdString());
        // This miss leaves a listing without the file in the source; the lookup after the change
        // must not be answered from it.
        EXPECT_EQ(
            disc.find(QStringLiteral("audio\\Two.wav")), inDisc(QStringLiteral("audio/Two.wav")));
        // Time stamps of a folder change in steps the file system keeps; a new name is enough.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        put(QStringLiteral("AUDIO/TWO.WAV"));
        EXPECT_EQ(
            disc.find(QStringLiteral("audio\\Two.wav")), inDisc(QStringLiteral("AUDIO/TWO.WAV")));
    }

    TEST_F(FolderSourceTest, theFirstOfSeveralSpellingsInSortedOrderWins)
    {
        put(QStringLiteral("song.WAV"));
        put(QStringLiteral("Song.wav"));
        FolderSource disc(dir.path().toStdString());
        const std::string found = disc.find(QStringLiteral("SONG.wav"));
        // entryList() ignores letter case in its filters and sorts by name, so its first entry is
        // the spelling expected to win.
        EXPECT_EQ(found,
            inDisc(
                QDir(dir.path()).entryList({ QStringLiteral("song.wav") }, QDir::Files).front()));
        // The choice has to be the same on a second lookup.
        EXPECT_EQ(disc.find(QStringLiteral("SONG.wav")), found);
    }

} // namespace
} // namespace vereskon
