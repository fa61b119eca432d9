/*
 * Starts the main window on a disc folder and a stored choice of songs, then checks what the
 * window shows, what the store holds and what was reported. The catalogue and the store are put on
 * disk before the start, because start-up is when they are read. The store's Driver flag and its
 * chosen list decide the path: with both in place the stored list is shown, and otherwise the
 * catalogue is read and a new store written. Tests for files that are missing, damaged or
 * impossible to write follow, and the last ones cover the window's size, layout and commands.
 */
#include "ansi_text.h"
#include "bounded_read.h"
#include "catalogue/fifo_guard.h"
#include "catalogue/profile_folder_fixture.h"
#include "panel.h"
#include "profile_file.h"
#include "program.h"
#include "song_tree_view.h"
#include "splitter.h"
#include "track_bar.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::DiscFixture;
    using testing::kSmallCatalogue;

    // A hand-written store in the layout the program has always written, of the small
    // catalogue's songs: the first topic chosen, the other two left out.
    const std::string kReturningStore
        = fromUnicode(QStringLiteral("[Options]\r\nDriver=1\r\n"
                                     "[NotSelected_S]\r\n\"Пустая тема\r\n\"Вечер\r\n\"\tКостёр\r\n"
                                     "[NotSelected_F]\r\nt2.bmp\r\nt3.bmp\r\nkoster.wav\r\n"
                                     "[Selected_S]\r\n\"Утро\r\n\"\tЗаря\r\n\"\tТуман\r\n"
                                     "[Selected_F]\r\nt1.bmp\r\nzarya.wav\r\ntuman.wav\r\n"));

    // Adds readers of the store to the window fixture. They load the file anew at each call, so a
    // check sees what reached the disk and not what the window keeps in memory.
    class StartUpTest : public testing::MainWindowFixture {
    protected:
        // Without an argument the fixture's own disc folder is used, the one that writeCatalogue
        // fills.
        TForm1* start(std::string programDir = {}) { return &startWindow(std::move(programDir)); }

        std::string storeValue(const char* section, const char* key) const
        {
            const ProfileFile store = ProfileFile::load(disc.storePath());
            const auto value = store.value(section, key);
            // The result is a string of its own, since the loaded store ends with this call. The
            // marker tells an absent key from a key with an empty value.
            return value ? std::string(*value) : std::string("<missing>");
        }

        size_t storeLines(const char* section) const
        {
            const ProfileFile store = ProfileFile::load(disc.storePath());
            return store.sectionLines(section).size();
        }
    };

    TEST_F(StartUpTest, firstRun_storesWholeCatalogueAsSelectedAndEmptyNotSelected)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        start();

        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(storeValue("Options", "Driver"), "1");
        // The empty list is still written with its header, so the section exists although it has
        // no lines.
        EXPECT_TRUE(ProfileFile::load(disc.storePath()).hasSection("NotSelected_S"));
        EXPECT_EQ(storeLines("NotSelected_S"), 0u);
        // Three topics and three songs make six items, and each has a line in Selected_S and a
        // name at the same place in Selected_F.
        EXPECT_EQ(storeLines("Selected_S"), 6u);
        EXPECT_EQ(storeLines("Selected_F"), 6u);
        EXPECT_EQ(form->songs().count(), 6);
        EXPECT_EQ(form->ItemCount, 6);
        EXPECT_TRUE(form->sBut1->isEnabled());
        // Start-up disables this button on its way; the tests whose store cannot be written find
        // it still enabled, because start-up ended early.
        EXPECT_FALSE(form->sBut2->isEnabled());
        EXPECT_EQ(form->PictureNo, 0);
        // The folder names keep the backslash of the catalogue; it is not turned into a slash
        // here.
        EXPECT_EQ(form->AudioDir, "audio\\");
        EXPECT_EQ(form->PictureDir, "pict\\");
        EXPECT_EQ(form->PictureQnt, 3);
        EXPECT_EQ(form->PictureName, "slide");
    }

    TEST_F(StartUpTest, returningRun_loadsSelectedAndWritesNothing)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        disc.writeStore(kReturningStore);
        start();

        // Compared byte for byte, so a rewrite that changed only the order or the line ends would
        // show as well.
        EXPECT_EQ(disc.storeBytes(), kReturningStore);
        ASSERT_EQ(form->songs().count(), 3);
        // line() counts from 0 while name() and isOpen() count from 1: line(2) and name(3) are
        // both the third item, "Туман", and isOpen(1) asks about the topic "Утро", which starts
        // closed.
        EXPECT_EQ(form->songs().line(2), fromUnicode(QStringLiteral("\tТуман")));
        EXPECT_EQ(*form->songs().name(3), "tuman.wav");
        EXPECT_FALSE(form->songs().isOpen(1));
        EXPECT_EQ(form->ItemCount, 3);
    }

    TEST_F(StartUpTest, secondStart_afterFirstRun_takesTheReturningBranch)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        start();
        // Taken between the two starts: the store that the first run wrote must be enough for the
        // second to show all six items and leave the file's content unchanged.
        const std::string afterFirstRun = disc.storeBytes();
        start();
        EXPECT_EQ(disc.storeBytes(), afterFirstRun);
        EXPECT_EQ(form->songs().count(), 6);
    }

    // One text for the Driver key and whether the start that reads it counts as a returning run,
    // which shows the stored list.
    struct DriverCase {
        const char* value; // nullptr: no such key
        bool returning;
    };

    class DriverFlagTest : public StartUpTest, public ::testing::WithParamInterface<DriverCase> { };

    TEST_P(DriverFlagTest, decidesBetweenFirstAndReturningRun)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        std::string store = kReturningStore;
        const std::string driverLine = "Driver=1\r\n";
        const auto at = store.find(driverLine);
        // The line end is part of the replaced text, so a null value takes the whole line out and
        // leaves no blank one behind.
        store.replace(at, driverLine.size(),
            GetParam().value ? "Driver=" + std::string(GetParam().value) + "\r\n" : "");
        disc.writeStore(store);

        start();
        // The store chooses three items and the catalogue has six, so the count tells which of the
        // two was shown.
        EXPECT_EQ(form->songs().count(), GetParam().returning ? 3 : 6);
        // A returning run leaves the flag as it was written, "$10" for instance, while a first run
        // sets it to 1. The null value belongs to a first run, so it is not turned into a string
        // here.
        EXPECT_EQ(storeValue("Options", "Driver"), GetParam().returning ? GetParam().value : "1");
    }

    // The flag is read as a number: text that is no number counts as zero, like a missing key, and
    // a value other than zero, even a negative one, means a returning run. The hexadecimal
    // spellings "0x1" and "$10" are accepted as numbers too.
    INSTANTIATE_TEST_SUITE_P(Values, DriverFlagTest,
        ::testing::Values(DriverCase { nullptr, false }, DriverCase { "0", false },
            DriverCase { "abc", false }, DriverCase { "", false }, DriverCase { "2", true },
            DriverCase { "-1", true }, DriverCase { "0x1", true }, DriverCase { "$10", true }));

    TEST_F(StartUpTest, missingCatalogue_givesDefaultsAndAnEmptyTree)
    {
        start();
        EXPECT_TRUE(reports.empty());
        // A missing folder name reads as the word ERROR, whereas a missing picture name is empty
        // and a missing count is 0.
        EXPECT_EQ(form->AudioDir, "ERROR");
        EXPECT_EQ(form->PictureDir, "ERROR");
        EXPECT_EQ(form->PictureQnt, 0);
        EXPECT_EQ(form->PictureName, "");
        EXPECT_EQ(form->songs().count(), 0);
        EXPECT_EQ(form->ItemCount, 0);
        // The flag is set even though there was nothing to list, so a later start cannot go by the
        // flag alone.
        EXPECT_EQ(storeValue("Options", "Driver"), "1");
        EXPECT_EQ(storeLines("Selected_S"), 0u);
    }

    TEST_F(StartUpTest, catalogueInAnyLetterCase_isFound)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        const QString folder = QString::fromStdString(disc.discFolder());
        // Only the name on disk changes; the program has to find the file without regard to letter
        // case.
        ASSERT_TRUE(QFile::rename(folder + "/tracker.ini", folder + "/TRACKER.INI"));
        start();
        EXPECT_EQ(form->AudioDir, "audio\\");
        EXPECT_EQ(form->songs().count(), 6);
    }

    TEST_F(StartUpTest, discInAFolderWithCyrillicLetters_isRead)
    {
        const QString folder = disc.rootPath() + QStringLiteral("/Мои диски/Вереск");
        QDir().mkpath(folder);
        QString text = QString::fromUtf8(kSmallCatalogue);
        // This catalogue goes to a folder other than the fixture's, so the test makes the CRLF
        // line ends and the ANSI bytes itself.
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        DiscFixture::writeBytes(folder + "/tracker.ini", fromUnicode(text));
        start(folder.toStdString());
        EXPECT_EQ(form->AudioDir, "audio\\");
        EXPECT_EQ(form->songs().count(), 6);
    }

    // A run that found no catalogue stores an empty list, which is never a choice of the
    // user's (the chooser stores none); nor is a store whose lists were lost. A later run
    // with the catalogue in place shows the disc's songs.
    TEST_F(StartUpTest, storeWithoutAChosenSong_isBuiltAnewFromTheCatalogue)
    {
        // Run before a catalogue exists, to obtain the very store that such a run leaves; it
        // becomes the first case below.
        start();
        ASSERT_EQ(form->songs().count(), 0);
        const std::string noCatalogue = disc.storeBytes();
        // Each of these has the flag set but no chosen song: the list is empty, absent, or holds
        // only a comment line, which does not count as an item.
        const std::string stores[] = {
            noCatalogue,
            "[Options]\r\nDriver=1\r\n",
            "[Options]\r\nDriver=1\r\n[NotSelected_S]\r\n[NotSelected_F]\r\n",
            "[Options]\r\nDriver=1\r\n[Selected_S]\r\n;only a comment\r\n[Selected_F]\r\n",
        };
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        for (const std::string& store : stores) {
            SCOPED_TRACE(store);
            disc.writeStore(store);
            start();
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(form->songs().count(), 6);
            EXPECT_EQ(storeLines("Selected_S"), 6u);
            EXPECT_EQ(storeValue("Options", "Driver"), "1");
        }
    }

    // The flag and both lists are one write: a write that fails leaves no flag without its
    // lists, and the next start is a first run again.
    TEST_F(StartUpTest, firstRunThatCannotWriteItsStore_leavesNoFlagBehind)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        {
            // Room for the flag and the empty left-out list, not for the whole catalogue.
            const testing::FileSizeLimit limit(100);
            // Inside the block, so that the limit covers this start alone and is lifted before the
            // second one has to write its store.
            start();
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].startsWith("Unable to write to ")) << reports[0].toStdString();
        // The catalogue could be read, yet the tree stays empty: the list is shown only after the
        // store has been written.
        EXPECT_EQ(form->songs().count(), 0);
        EXPECT_EQ(form->ItemCount, 0);
        EXPECT_TRUE(form->sBut2->isEnabled());
        EXPECT_EQ(storeValue("Options", "Driver"), "<missing>");

        // Cleared so that the next check speaks of the second start only.
        reports.clear();
        start();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(form->songs().count(), 6);
        EXPECT_EQ(storeLines("Selected_S"), 6u);
    }

    TEST_F(StartUpTest, pictureCount_isKeptInSixteenBits)
    {
        // Only the low sixteen bits are kept: 70000 - 65536 = 4464. Text that is no number gives
        // 0, and "0x10" is read as hexadecimal, 16.
        const std::pair<const char*, int> cases[]
            = { { "70000", 4464 }, { "abc", 0 }, { "0x10", 16 }, { "12", 12 } };
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            disc.writeCatalogue(QStringLiteral("[Main]\nPictureQnt=%1\n").arg(QLatin1String(text)));
            EXPECT_EQ(start()->PictureQnt, expected);
        }
    }

    TEST_F(StartUpTest, programFolder_getsExactlyOneTrailingSeparator)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        // Without a separator one is added; with one already there, as in the next start, none is.
        EXPECT_EQ(start(disc.discFolder())->ProgramDir, disc.discFolder() + "/");
        start(disc.discFolder() + "/");
        EXPECT_EQ(form->ProgramDir, disc.discFolder() + "/");
        EXPECT_EQ(form->AudioDir, "audio\\"); // the catalogue was found there
    }

    TEST_F(StartUpTest, unwritableStore_reportsAndEndsStartUpAtTheDriverWrite)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        // A folder whose parent is a file cannot be made, not even by the superuser.
        const QString blocker = disc.rootPath() + QStringLiteral("/blocker");
        DiscFixture::writeBytes(blocker, "x");
        // Set before the start, because start-up takes the place of the store from it.
        setProfileFolder((blocker + QStringLiteral("/vereskon")).toStdString());

        start();
        ASSERT_EQ(reports.size(), 1u);
        // The message names the whole path, with the subfolder that belongs to this disc, and the
        // full stop is added when it is reported.
        EXPECT_EQ(reports[0],
            QStringLiteral("Unable to write to %1/vereskon/%2/song1_d.ini.")
                .arg(blocker, disc.storeSubfolder()));
        // The failed write ends start-up, so the catalogue's songs are not shown even though the
        // catalogue itself is sound.
        EXPECT_EQ(form->songs().count(), 0);
        EXPECT_EQ(form->ItemCount, 0);
        EXPECT_TRUE(form->sBut2->isEnabled());
    }

    TEST_F(StartUpTest, unwritableStoreInACyrillicFolder_isNamedInReadableLetters)
    {
        const QString blocker = disc.rootPath() + QStringLiteral("/Документы");
        DiscFixture::writeBytes(blocker, "x");
        setProfileFolder((blocker + QStringLiteral("/vereskon")).toStdString());

        // No catalogue is written here: the flag is stored in that case too, so the write fails
        // just the same.
        start();
        ASSERT_EQ(reports.size(), 1u);
        // Compared in UTF-8, so that a wrong conversion of the Cyrillic folder name shows and a
        // failing check prints readable text.
        EXPECT_EQ(reports[0].toStdString(),
            QStringLiteral("Unable to write to %1/vereskon/%2/song1_d.ini.")
                .arg(blocker, disc.storeSubfolder())
                .toStdString());
    }

    // A catalogue or a store that is a FIFO would hold the window back for ever; each counts
    // as missing.
    TEST_F(StartUpTest, catalogueOrStoreThatIsNotAFile_countsAsMissing)
    {
        const QString catalogue = QString::fromStdString(disc.discFolder()) + "/tracker.ini";
        ASSERT_TRUE(testing::makeFifo(catalogue));
        // The start runs inside the helper, which tells whether it got stuck on the FIFO instead
        // of letting the test hang.
        EXPECT_FALSE(testing::blockedOnFifo(catalogue, [&] { start(); }));
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(form->AudioDir, "ERROR");
        EXPECT_EQ(form->songs().count(), 0);

        // The FIFO has to go before the catalogue is written, since opening it for writing would
        // wait for a reader.
        QFile::remove(catalogue);
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        // The start above may have left a store under this name, and a FIFO cannot be made where a
        // file already stands.
        QFile::remove(disc.storePath());
        QDir().mkpath(QFileInfo(disc.storePath()).absolutePath());
        ASSERT_TRUE(testing::makeFifo(disc.storePath()));
        EXPECT_FALSE(testing::blockedOnFifo(disc.storePath(), [&] { start(); }));
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(form->songs().count(), 6); // a first run, which put a store in the FIFO's place
        // The new store must be an ordinary file; had it been written into the FIFO, the name
        // would still be a FIFO.
        EXPECT_TRUE(QFileInfo(disc.storePath()).isFile());
        EXPECT_EQ(storeValue("Options", "Driver"), "1");
    }

    // A store longer than any the program writes, or one that never ends, is refused as
    // damaged and kept as it is; the player plays the catalogue meanwhile.
    TEST_F(StartUpTest, storeBeyondItsBound_isReportedAsDamagedKeptAndTheCataloguePlays)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        const QString store = disc.storePath();
        QDir().mkpath(QFileInfo(store).absolutePath());
        // Two ways past the bound: a link to a file of /proc that has no end, and a file just one
        // byte longer than the limit.
        const std::function<void()> stores[] = {
            [&] { QFile::link(QStringLiteral("/proc/self/pagemap"), store); },
            [&] {
                QFile file(store);
                // A failed ASSERT here leaves only the lambda, not the test around it.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.resize(static_cast<qint64>(kProfileFileLimit) + 1); // sparse: no disc space
            },
        };
        for (const auto& makeStore : stores) {
            // Removes the link itself in the second round, not the file it points to.
            QFile::remove(store);
            makeStore();
            const QFileInfo before(store);
            reports.clear();
            start();
            ASSERT_EQ(reports.size(), 1u);
            // The report has to name the file and say that it is damaged, so that the user knows
            // which one to look at.
            EXPECT_TRUE(reports.front().startsWith(QStringLiteral("Файл ") + store))
                << reports.front().toStdString();
            EXPECT_TRUE(reports.front().contains(QStringLiteral("повреждён")));
            // All six items come from the catalogue, as in a first run, but here the refused store
            // is not replaced.
            EXPECT_EQ(form->songs().count(), 6);
            EXPECT_EQ(form->ItemCount, 6);
            const QFileInfo after(store);
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
        }
    }

    // A file of /proc never ends: a catalogue that links to one is read only as far as the
    // longest catalogue, and reported as damaged.
    TEST_F(StartUpTest, catalogueThatNeverEnds_isReportedAsDamaged)
    {
        const QString catalogue = QString::fromStdString(disc.discFolder()) + "/tracker.ini";
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), catalogue));
        start();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports.front().contains(QStringLiteral("повреждён"))) << reports.front().toStdString();
        EXPECT_TRUE(reports.front().contains(catalogue)) << reports.front().toStdString();
        // A damaged store still leaves the catalogue to play from; with a damaged catalogue there
        // is nothing to show.
        EXPECT_EQ(form->songs().count(), 0);
    }

    TEST_F(StartUpTest, resize_keepsTheMinimumOuterSize)
    {
        start();
        // Shown before the frame is measured, because the window system's frame is not known for a
        // window that has never been on screen.
        form->show();
        // Width and height are held to the minimum separately: 800 by 470 keeps its width and only
        // the height rises to 480.
        const std::pair<QSize, QSize> cases[] = { { { 500, 300 }, { 640, 480 } },
            { { 800, 470 }, { 800, 480 } }, { { 900, 700 }, { 900, 700 } } };
        // resize() takes the size without the frame, so the frame's share is subtracted from the
        // outer size asked for.
        const QSize frame = form->frameGeometry().size() - form->size();
        for (const auto& [asked, expected] : cases) {
            form->resize(asked - frame); // outer sizes, as the user drags them
            EXPECT_EQ(form->frameGeometry().size(), expected);
        }
    }

    TEST_F(StartUpTest, layout_placesTheControlsByAlignment)
    {
        disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        start();
        form->resize(640, 480);
        form->show();
        // Lets the pending resize and layout events run before the positions are read.
        QApplication::processEvents();

        const QRect client = form->client->rect();
        EXPECT_EQ(form->Panel1->geometry(), QRect(0, 0, client.width(), 35));
        // The top panel takes 35 pixels and the status bar 16, and the tree's panel gets the
        // height between them. Across, the panel fills 0 to 224, the bar stands at 225 and the
        // player area starts at 226.
        EXPECT_EQ(form->Panel4->geometry(), QRect(0, 35, 225, client.height() - 35 - 16));
        EXPECT_EQ(form->Splitter1->geometry().left(), 225);
        EXPECT_EQ(form->Splitter1->width(), 1);
        EXPECT_EQ(form->Panel2->geometry().left(), 226);
        EXPECT_EQ(form->Panel2->geometry().right(), client.right());
        EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, client.height() - 16, client.width(), 16));
        // The tree lies one pixel inside its panel on each side, so its width is 225 - 2 = 223.
        EXPECT_EQ(form->Outline1->geometry(), QRect(1, 1, 223, form->Panel4->height() - 2));
        EXPECT_EQ(form->Panel3->height(), 107);
        EXPECT_EQ(form->rxSlider1->geometry().left(), 108);
        // QRect::right() is the last column inside the rectangle, so one is added to compare it
        // with a width.
        EXPECT_EQ(form->rxSlider1->geometry().right() + 1, form->Panel3->width());

        // Once the window is wider, the slider must still reach the panel's right edge, so it has
        // to grow with the panel.
        form->resize(900, 600);
        QApplication::processEvents();
        EXPECT_EQ(form->rxSlider1->geometry().right() + 1, form->Panel3->width());
    }

    TEST_F(StartUpTest, everyExitCommand_closesTheMainWindow)
    {
        start();
        const std::function<void(TForm1&)> commands[] = {
            [](TForm1& f) { f.Exit1->trigger(); },
            [](TForm1& f) { f.N8->trigger(); },
            [](TForm1& f) { f.SpeedButton6->click(); },
            [](TForm1& f) { f.close(); },
        };
        for (const auto& command : commands) {
            // The command before this one closed the window. Closing only hides it and the form
            // lives on, so it can be shown again for the next.
            form->show();
            ASSERT_TRUE(form->isVisible());
            command(*form);
            EXPECT_FALSE(form->isVisible());
        }
    }

    TEST_F(StartUpTest, openDisc_standsAboveExitWithItsKeyAndRunsTheOpener)
    {
        start();
        const QList<QAction*> items = form->File1->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0], form->openDiscAction);
        // The ampersand marks the access key in the menu text. text() returns a copy, so taking it
        // out leaves the action as it was.
        EXPECT_EQ(items[0]->text().remove(u'&'), QStringLiteral("Открыть диск…"));
        EXPECT_EQ(items[1], form->Exit1);
        EXPECT_EQ(form->openDiscAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

        form->openDiscAction->trigger(); // no opener yet: nothing happens
        int opened = 0;
        // The opener is set after the first trigger, so the count of one belongs to the second
        // trigger alone.
        form->setDiscOpener([&] { ++opened; });
        form->openDiscAction->trigger();
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(reports.empty());
    }

} // namespace
} // namespace vereskon
