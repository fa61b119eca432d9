#include "disc_store.h"
#include "profile_file.h"
#include "profile_folder_fixture.h"
#include "song_tree.h"
#include "store_fit.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // The catalogue of one disc: topic A with the songs x and y.
    const SongTree& catalogueOf(SongTree& tree, const std::string& x, const std::string& y)
    {
        const int topic = tree.addTopLevel("A", makeName("a.bmp"));
        tree.addChild(topic, x, makeName(x + ".wav"));
        tree.addChild(topic, y, makeName(y + ".wav"));
        return tree;
    }

    // A store of the first disc as earlier versions wrote it, x chosen and y left out.
    const std::string earlierStore = "[Options]\r\nDriver=1\r\n"
                                     "[NotSelected_S]\r\n\"A\r\n\"\ty\r\n"
                                     "[NotSelected_F]\r\na.bmp\r\ny.wav\r\n"
                                     "[Selected_S]\r\n\"A\r\n\"\tx\r\n"
                                     "[Selected_F]\r\na.bmp\r\nx.wav\r\n";

    class DiscStoreTest : public testing::ProfileFolderTest {
    protected:
        QString earlier(const char* name = "song1_d.ini") const { return folder() + '/' + name; }
        QString own(const char* identity) const
        {
            return folder() + "/discs/" + identity + "/song1_d.ini";
        }

        SongTree firstTree;
        SongTree secondTree;
        CatalogueSongs first { catalogueOf(firstTree, "x", "y") };
        CatalogueSongs second { catalogueOf(secondTree, "p", "q") };
    };

    TEST_F(DiscStoreTest, eachDiscReachesItsOwnStoreByEitherSpelling)
    {
        useStoreOfDisc("d1", first);
        EXPECT_EQ(profilePath("song1_d.ini"), own("d1"));
        EXPECT_EQ(profilePath("Song1_d.ini"), own("d1"));
        EXPECT_EQ(storeInUse(), own("d1"));
        useStoreOfDisc("d2", second);
        EXPECT_EQ(profilePath("Song1_d.ini"), own("d2"));
        // Setting the profile folder anew starts from the folder itself.
        setProfileFolder(folder().toStdString());
        EXPECT_EQ(profilePath("song1_d.ini"), earlier());
    }

    TEST_F(DiscStoreTest, theEarlierStoreMovesWholeToTheDiscItFits_once)
    {
        writeBytes(earlier("Song1_d.ini"), earlierStore);
        useStoreOfDisc("d2", second);
        EXPECT_FALSE(QFileInfo::exists(own("d2"))) << "adopted by a disc it does not fit";
        EXPECT_EQ(readBytes(earlier("Song1_d.ini")), earlierStore);

        useStoreOfDisc("d1", first);
        EXPECT_EQ(readBytes(own("d1")), earlierStore);
        EXPECT_FALSE(QFileInfo::exists(earlier("Song1_d.ini")));
        // The same disc at its next start, and another copy of it, find nothing more to adopt.
        useStoreOfDisc("d1", first);
        EXPECT_EQ(readBytes(own("d1")), earlierStore);
    }

    TEST_F(DiscStoreTest, aDiscWithAStoreOfItsOwnLeavesTheEarlierOneAlone)
    {
        const std::string ownStore = "[Options]\r\nDriver=1\r\n";
        writeBytes(own("d1"), ownStore);
        writeBytes(earlier(), earlierStore);
        useStoreOfDisc("d1", first);
        EXPECT_EQ(readBytes(own("d1")), ownStore);
        EXPECT_EQ(readBytes(earlier()), earlierStore);
    }

    // Without a folder for the disc's store, the earlier store stays where it is, whole.
    TEST_F(DiscStoreTest, anAdoptionThatCannotBeDoneKeepsTheEarlierStore)
    {
        writeBytes(earlier(), earlierStore);
        writeBytes(folder() + "/discs", "a file where the folder should be");
        useStoreOfDisc("d1", first);
        EXPECT_EQ(readBytes(earlier()), earlierStore);
        EXPECT_FALSE(QFileInfo::exists(own("d1")));
    }

} // namespace
} // namespace vereskon
