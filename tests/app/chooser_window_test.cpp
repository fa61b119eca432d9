#include "ansi_text.h"
#include "chooser/tree_notation.h"
#include "dual_list_dialog.h"
#include "play_sequencer.h"
#include "selection_store.h"
#include "store_keys.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::DiscFixture;
    using testing::kSmallCatalogue;

    // The small catalogue as a tree, in UTF-8 for reading: every topic named by its picture,
    // every song by its sound file.
    const char* const kWholeCatalogue = "Утро|t1.bmp\n\tЗаря|zarya.wav\n\tТуман|tuman.wav\n"
                                        "Пустая тема|t2.bmp\nВечер|t3.bmp\n\tКостёр|koster.wav";

    // A tree's text form (tree_notation.h) in UTF-8, so that the expectations read as Russian.
    std::string readable(const SongTree& tree)
    {
        return toUnicode(testing::treeText(tree)).toStdString();
    }

    // The main window and the song chooser as the program makes them, on a disc and a store of
    // their own; the first start is the first run, so the whole catalogue is the playing list.
    class ChooserWindowTest : public testing::MainWindowFixture {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
            start();
        }
        void TearDown() override
        {
            stopProgram();
            MainWindowFixture::TearDown();
        }

        void start()
        {
            startWindow();
            device->addFile(disc.discFolder() + "/audio/zarya.wav", 60000);
            device->addFile(disc.discFolder() + "/audio/tuman.wav", 60000);
            chooser = std::make_unique<TDualListDlg>();
            form->attachDialogs(nullptr, nullptr, chooser.get());
            QApplication::processEvents();
        }

        void stopProgram()
        {
            chooser.reset();
            form.reset();
        }

        // Opens the chooser as its toolbar button does; the moves run inside its modal loop, and
        // then OK or Cancel ends it.
        void choose(const std::function<void(TDualListDlg&)>& moves, bool ok)
        {
            QTimer::singleShot(0, chooser.get(), [this, moves, ok] {
                // A move that fails must still end the dialog, or the test would wait for ever.
                try {
                    moves(*chooser);
                } catch (const std::exception& error) {
                    ADD_FAILURE() << "a move failed: " << error.what();
                }
                (ok ? chooser->OKBtn : chooser->CancelBtn)->click();
            });
            guarded([this] { form->SpeedButton4Click(); });
            QApplication::processEvents(); // posted error reports
        }

        static void noMoves(TDualListDlg&) { }

        // Leaves "Пустая тема" (item 4) and "Туман" (item 3) out.
        static void leaveTwoOut(TDualListDlg& d)
        {
            d.chosenSongs().select(4);
            d.ExcludeBtn->click();
            d.chosenSongs().open(1);
            d.chosenSongs().select(3);
            d.ExcludeBtn->click();
        }

        void tick()
        {
            guarded([this] { form->Timer1Timer(); });
        }

        std::string storedList(const char* list)
        {
            SongTree tree;
            LoadSongList(store::kFileNameCapitalised, list, tree);
            return readable(tree);
        }

        std::unique_ptr<TDualListDlg> chooser;
    };

    TEST_F(ChooserWindowTest, opening_showsThePlayingListOnTheRightAndTheLeftOutOnTheLeft)
    {
        choose(leaveTwoOut, true);
        choose(
            [](TDualListDlg& d) {
                EXPECT_EQ(readable(d.chosenSongs()),
                    "Утро|t1.bmp\n\tЗаря|zarya.wav\nВечер|t3.bmp\n\tКостёр|koster.wav");
                EXPECT_EQ(readable(d.sourceSongs()),
                    "Пустая тема|t2.bmp\nУтро|t1.bmp\n\tТуман|tuman.wav");
                EXPECT_TRUE(d.OKBtn->isEnabled());
            },
            false);
    }

    TEST_F(ChooserWindowTest, cancelAfterSeveralMoves_leavesTreeStoreAndLeftOutAsTheyWere)
    {
        choose(leaveTwoOut, true);
        tick(); // item 2 plays
        device->clearCalls();
        const std::string store = disc.storeBytes();
        const std::string playing = readable(form->songs());
        const std::string leftOut = readable(chooser->sourceSongs());

        choose(
            [](TDualListDlg& d) {
                d.sourceSongs().open(2);
                d.IncAllBtn->click();
                d.chosenSongs().select(1);
                d.ExcludeBtn->click();
                d.ExAllBtn->click();
            },
            false);

        EXPECT_EQ(disc.storeBytes(), store);
        EXPECT_EQ(readable(form->songs()), playing);
        EXPECT_EQ(form->ItemCount, 4);
        EXPECT_EQ(form->sequencer().CurrentItem, 2);
        EXPECT_TRUE(device->calls().empty()); // the song plays on
        EXPECT_EQ(readable(chooser->sourceSongs()), leftOut);
        EXPECT_FALSE(chooser->sourceSongs().isOpen(2));
        EXPECT_TRUE(reports.empty());
        // The next opening shows the playing list on the right again.
        choose([&](TDualListDlg& d) { EXPECT_EQ(readable(d.chosenSongs()), playing); }, false);
    }

    TEST_F(ChooserWindowTest, okWithoutAMove_rewritesBothListsAndRestartsAtItemTwo)
    {
        tick();
        device->advance(60000); // "Заря" has ended
        tick();
        ASSERT_EQ(form->sequencer().CurrentItem, 3);
        disc.writeStore("[Options]\r\nDriver=1\r\n"); // both lists gone behind the program's back
        device->clearCalls();

        choose(noMoves, true);

        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(storedList(store::kSelected), kWholeCatalogue);
        EXPECT_EQ(storedList(store::kNotSelected), "");
        EXPECT_EQ(readable(form->songs()), kWholeCatalogue);
        EXPECT_EQ(form->sequencer().CurrentItem, 1);
        EXPECT_EQ(device->calls(), std::vector<std::string> { "stop" });
        EXPECT_EQ(device->mode(), ModeStopped);

        tick();
        EXPECT_EQ(form->sequencer().CurrentItem, 2);
        EXPECT_EQ(device->openPath(), disc.discFolder() + "/audio/zarya.wav");
    }

    TEST_F(ChooserWindowTest, okAfterMoves_makesTheRightTreeThePlayingListWithAllTopicsClosed)
    {
        choose(leaveTwoOut, true);

        const char* const chosen
            = "Утро|t1.bmp\n\tЗаря|zarya.wav\nВечер|t3.bmp\n\tКостёр|koster.wav";
        EXPECT_EQ(readable(form->songs()), chosen);
        EXPECT_FALSE(form->songs().isOpen(1));
        EXPECT_EQ(form->ItemCount, 4);
        EXPECT_EQ(storedList(store::kSelected), chosen);
        EXPECT_EQ(
            storedList(store::kNotSelected), "Пустая тема|t2.bmp\nУтро|t1.bmp\n\tТуман|tuman.wav");
        // The playing list shares the chooser's names, as every copy of a tree does.
        EXPECT_EQ(form->songs().name(2).get(), chooser->chosenSongs().name(2).get());
    }

    // With no file open nothing plays, and the next tick starts the new list in any case: the
    // device is not asked to stop, so no "No MCI device open" spoils a choice applied in full.
    TEST_F(ChooserWindowTest, okWithNoFileOpen_restartsWithoutAskingTheDevice)
    {
        choose(leaveTwoOut, true);
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(device->calls().empty());
        EXPECT_EQ(form->sequencer().CurrentItem, 1);
        tick();
        EXPECT_EQ(device->openPath(), disc.discFolder() + "/audio/zarya.wav");
    }

    TEST_F(ChooserWindowTest, theChoice_survivesARestartOfTheProgram)
    {
        choose(leaveTwoOut, true);
        const std::string playing = readable(form->songs());
        const std::string leftOut = readable(chooser->sourceSongs());
        stopProgram();

        start();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(readable(form->songs()), playing);
        EXPECT_EQ(form->ItemCount, 4);
        EXPECT_EQ(readable(chooser->sourceSongs()), leftOut);
    }

    // Titles that begin with blanks are texts like any other: moving them keeps every item, in
    // both trees, in the store and after a restart.
    TEST_F(ChooserWindowTest, titlesThatBeginWithBlanks_moveAndComeBackWhole)
    {
        stopProgram();
        disc.writeCatalogue(
            QString::fromUtf8("[Main]\nQuantityTopics=2\nTopic1=Утро\n"
                              "Topic2=\" Вторая\"\n[Topic1]\nPic0=t1.bmp\n"
                              "QuantitySounds=2\nSound1=Заря\nSndFile1=zarya.wav\n"
                              "Sound2=\" y\"\nSndFile2=y.wav\n[Topic2]\nPic0=t2.bmp\n"
                              "QuantitySounds=1\nSound1=\"\t два \"\nSndFile1=two.wav\n"));
        QFile::remove(disc.storePath());
        start();
        choose(
            [](TDualListDlg& d) {
                d.chosenSongs().select(4);
                d.ExcludeBtn->click();
            },
            true);

        const char* const chosen = "Утро|t1.bmp\n\tЗаря|zarya.wav\n\t y|y.wav";
        const char* const leftOut = " Вторая|t2.bmp\n\t\t два |two.wav";
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(readable(form->songs()), chosen);
        EXPECT_EQ(readable(chooser->sourceSongs()), leftOut);
        stopProgram();
        start();
        EXPECT_EQ(readable(form->songs()), chosen);
        EXPECT_EQ(readable(chooser->sourceSongs()), leftOut);
    }

    TEST_F(ChooserWindowTest, unwritableStoreAtOk_appliesTheChoiceAndReportsOnce)
    {
        tick(); // item 2 plays
        device->clearCalls();
        const std::string store = disc.storeBytes();
        // A folder below a regular file cannot be made, not even by the superuser.
        const QString blocker = disc.rootPath() + QStringLiteral("/blocker");
        DiscFixture::writeBytes(blocker, "x");
        setProfileFolder((blocker + QStringLiteral("/vereskon")).toStdString());

        choose(leaveTwoOut, true);

        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(
            reports[0], QStringLiteral("Unable to write to %1/vereskon/song1_d.ini.").arg(blocker));
        EXPECT_EQ(readable(form->songs()),
            "Утро|t1.bmp\n\tЗаря|zarya.wav\nВечер|t3.bmp\n\tКостёр|koster.wav");
        EXPECT_EQ(form->ItemCount, 4);
        EXPECT_EQ(form->sequencer().CurrentItem, 1);
        EXPECT_EQ(device->calls(), std::vector<std::string> { "stop" });
        EXPECT_EQ(disc.storeBytes(), store);
    }

    TEST_F(ChooserWindowTest, playback_goesOnBehindTheOpenDialog)
    {
        form->Timer1->setInterval(1);
        choose(
            [this](TDualListDlg&) {
                const QDeadlineTimer deadline(std::chrono::seconds(5));
                while (device->openPath().empty() && !deadline.hasExpired())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                EXPECT_EQ(device->openPath(), disc.discFolder() + "/audio/zarya.wav");
            },
            false);
    }

} // namespace
} // namespace vereskon
