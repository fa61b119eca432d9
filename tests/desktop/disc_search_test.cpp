/*
 * Checks how a disc is chosen from the places it may be in: the folder given as an argument, the
 * program's folder, the last disc, then the mounted media. Each test lays out real folders in a
 * FolderTree and passes them to findDisc(), which returns the chosen path or an empty string. A
 * place counts when holdsCatalogue() finds the catalogue file in it. The fixture's folders are
 * shared by the order tests, which vary one place at a time.
 */
#include "disc_search.h"
#include "folder_tree.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    TEST(DiscSearchTest, catalogueCountsInAnyLetterCase)
    {
        testing::FolderTree tree;
        // The name serves as both folder and file, so each spelling sits alone in its own folder.
        for (const QString name : { "tracker.ini", "TRACKER.INI", "Tracker.Ini" })
            EXPECT_TRUE(holdsCatalogue(tree.disc(name, name))) << name.toStdString();
        EXPECT_FALSE(holdsCatalogue(tree.folder("empty")));
        EXPECT_FALSE(holdsCatalogue(tree.disc("other", "tracker.ini.bak")));
        EXPECT_FALSE(holdsCatalogue(tree.path("missing")));
        EXPECT_FALSE(holdsCatalogue({}));
        // A folder of that name is no catalogue.
        tree.folder("dir/tracker.ini");
        EXPECT_FALSE(holdsCatalogue(tree.path("dir")));
    }

    TEST(DiscSearchTest, mediaRootsOfTheUserComeFirst)
    {
        EXPECT_EQ(mediaRoots("anna"),
            QStringList({ "/media/anna", "/run/media/anna", "/media", "/mnt" }));
        // With no user name the two folders that would carry it drop out.
        EXPECT_EQ(mediaRoots({}), QStringList({ "/media", "/mnt" }));
    }

    // A disc folder on the command line, beside the program and on two mounted media.
    class DiscSearchOrderTest : public ::testing::Test {
    protected:
        // tree must stay the first member: the ones below are initialised through it, in the order
        // they are declared. usb and iso each lie directly under one of the two roots.
        testing::FolderTree tree;
        const QString given = tree.disc("given");
        const QString program = tree.disc("program");
        const QStringList roots = { tree.folder("media/anna"), tree.folder("mnt") };
        const QString usb = tree.disc("media/anna/USB");
        const QString iso = tree.disc("mnt/iso");
    };

    TEST_F(DiscSearchOrderTest, argumentComesFirstThenTheProgramsFolder)
    {
        // The braces fill the places in order: argument, program's folder, last disc, mounts,
        // media roots.
        EXPECT_EQ(findDisc({ given, program, {}, { usb }, roots }), given);
        EXPECT_EQ(findDisc({ {}, program, {}, { usb }, roots }), program);
    }

    TEST_F(DiscSearchOrderTest, folderGivenWithoutCatalogueIsNoDiscAndNothingElsePlays)
    {
        const QString nothing = tree.folder("nothing");
        // The program's folder, the last disc and a mount all hold catalogues here, yet a given
        // folder without one ends the search with an empty result.
        EXPECT_EQ(findDisc({ nothing, program, given, { usb }, roots }), QString());
        EXPECT_EQ(findDisc({ tree.path("gone"), program, given, { usb }, roots }), QString());
    }

    TEST_F(DiscSearchOrderTest, lastDiscComesAfterTheProgramsFolderAndBeforeTheMounts)
    {
        const QString last = tree.disc("media/anna/LAST");
        const QString bare = tree.folder("bin");
        EXPECT_EQ(findDisc({ {}, program, last, { usb }, roots }), program);
        EXPECT_EQ(findDisc({ {}, bare, last, { usb }, roots }), last);
        // Taken out, or never an absolute path: the mounted disc is next.
        EXPECT_EQ(findDisc({ {}, bare, tree.path("media/anna/GONE"), { usb }, roots }), usb);
        EXPECT_EQ(findDisc({ {}, bare, tree.folder("media/anna/EMPTY"), { usb }, roots }), usb);
        // A last disc that is a relative path is passed over without an error.
        EXPECT_EQ(findDisc({ {}, bare, "relative/LAST", { usb }, roots }), usb);
    }

    TEST_F(DiscSearchOrderTest, theOneMountedDiscIsFound)
    {
        const QString noCatalogue = tree.folder("media/anna/PHOTOS");
        // The same medium is listed twice, the second time with a trailing slash, and still has to
        // count as one disc; counted as two it would give no result.
        const QStringList mounts = { "/", "/proc", noCatalogue, usb, usb + "/" };
        EXPECT_EQ(findDisc({ {}, tree.folder("bin"), {}, mounts, roots }), usb);
        // A root that is itself a mount point, as after "mount /dev/sr0 /mnt".
        const QString mnt = tree.disc("mnt");
        EXPECT_EQ(findDisc({ {}, {}, {}, { "/", mnt }, roots }), mnt);
    }

    TEST_F(DiscSearchOrderTest, noDiscWhenSeveralOrNoneAreMounted)
    {
        // With two candidates none is picked, so the result is as empty as with no disc at all.
        EXPECT_EQ(findDisc({ {}, {}, {}, { usb, iso }, roots }), QString());
        EXPECT_EQ(findDisc({ {}, {}, {}, { "/", "/proc" }, roots }), QString());
    }

    TEST_F(DiscSearchOrderTest, onlyMountsAtMostOneLevelUnderTheRootsCount)
    {
        // Both folders hold a catalogue, so it is their position alone that rules them out: one is
        // three levels below its root, the other under no root.
        const QString deep = tree.disc("media/anna/USB/backup/old");
        const QString elsewhere = tree.disc("srv/disc");
        EXPECT_EQ(findDisc({ {}, {}, {}, { deep }, roots }), QString());
        EXPECT_EQ(findDisc({ {}, {}, {}, { elsewhere }, roots }), QString());
        // The two that do not count must not make the choice ambiguous either, which leaves iso as
        // the single candidate.
        EXPECT_EQ(findDisc({ {}, {}, {}, { deep, elsewhere, iso }, roots }), iso);
    }

} // namespace
} // namespace vereskon
