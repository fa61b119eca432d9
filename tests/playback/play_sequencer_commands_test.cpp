/*
 * Checks what slider moves, stop, next and the start commands do to the play sequencer. Tests fill
 * the song tree with build, give the fake device its sound files where needed, and call tick by
 * hand to move the sequence on. A command is judged by the device's call log, the timer, the
 * controls and CurrentItem, often after one more tick, since a start command only prepares the
 * item that the next tick opens.
 */
#include "play_sequencer_fixture.h"

#include <functional>

namespace vereskon {
namespace {

    using testing::Calls;
    using testing::Item;
    using testing::kTwoTopics;
    using testing::PlaySequencerTest;

    // A key moves the slider by a line (1000), a page (10000) or to an end, and the fixture's
    // binding calls seek. From 50000, Right gives 51000 and a seek to 50999; Home stays at 0
    // rather than -1.
    TEST_F(PlaySequencerTest, userMovesOfTheSlider_seekOneMillisecondBeforeIt)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "Песня", "s.wav" } });
        device.addFile(pathOf("s.wav"), 185400);
        sequencer->tick();
        struct Case {
            int key;
            int32_t target;
            const char* elapsed;
        };
        for (const Case& c :
            { Case { Qt::Key_Right, 50999, "0:51" }, Case { Qt::Key_Left, 48999, "0:49" },
                Case { Qt::Key_PageDown, 59999, "1:00" }, Case { Qt::Key_PageUp, 39999, "0:40" },
                Case { Qt::Key_End, 185399, "3:05" }, Case { Qt::Key_Home, 0, "0:00" } }) {
            SCOPED_TRACE(c.key);
            // The tick brings the slider to 50000 as well, since the keys move it from its own
            // position. Clearing the log last leaves only the key's calls.
            device.seek(50000);
            device.play();
            sequencer->tick();
            device.clearCalls();
            press(c.key);
            EXPECT_EQ(device.calls(), (Calls { "seek " + std::to_string(c.target), "play" }));
            EXPECT_EQ(device.position(), c.target);
            EXPECT_EQ(device.mode(), ModePlaying);
            EXPECT_EQ(shown(elapsed), u(c.elapsed));
            EXPECT_FALSE(sequencer->Seeking);
        }
        EXPECT_TRUE(seekErrors.empty());
    }

    // The song still plays at 185399 after the key. The one millisecond that tickAt adds brings it
    // to its end, so that tick goes on to item 3.
    TEST_F(PlaySequencerTest, seekToTheEnd_leavesOneMillisecond_soTheNextSongStartsAtTheNextTick)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();
        press(Qt::Key_End);
        tickAt(185400);
        EXPECT_EQ(sequencer->CurrentItem, 3);
        EXPECT_EQ(device.openPath(), pathOf("tuman.wav"));
    }

    TEST_F(PlaySequencerTest, elapsedAfterASeek_isRounded_andStaysUntilTheTickShowsAnotherSecond)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "Песня", "s.wav" } });
        device.addFile(pathOf("s.wav"), 200000);
        sequencer->tick();
        tickAt(185000);
        // A move by the program seeks nothing by itself, so seek is called directly. Its target
        // 185599 rounds to 186 s, shown as 3:06, while ShownSeconds keeps the 5 of the last tick.
        slider->setPosition(185600);
        sequencer->seek();
        EXPECT_EQ(shown(elapsed), u("3:06"));
        EXPECT_EQ(sequencer->ShownSeconds, 5);
        // A tick drops the remainder: 185800 is second 5, equal to ShownSeconds, so the label
        // stays at 3:06 and does not fall back to 3:05.
        tickAt(185800);
        EXPECT_EQ(shown(elapsed), u("3:06"));
        tickAt(187000);
        EXPECT_EQ(shown(elapsed), u("3:07"));
    }

    // Ticks, a shorter song's range and a stop all move the slider; if these came back as seeks,
    // display updates would disturb playback.
    TEST_F(PlaySequencerTest, programChangesOfTheSlider_neverSeek)
    {
        build(kTwoTopics);
        device.addFile(pathOf("zarya.wav"), 185400);
        device.addFile(pathOf("tuman.wav"), 30000);
        sequencer->tick();
        tickAt(100000);
        sequencer->next();
        sequencer->tick(); // the shorter song pulls the position into its range
        songs.select(2);
        sequencer->startFromSelection(StartCommand::DoubleClick);
        sequencer->stop();
        for (const std::string& call : device.calls())
            EXPECT_NE(call.rfind("seek", 0), 0u) << call;
    }

    // With Seeking set by hand, the song runs to its end at 185400, yet the slider stays at 0 and
    // item 2 stays current.
    TEST_F(PlaySequencerTest, seeking_keepsATickFromMovingTheSliderOrAdvancing)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();
        sequencer->Seeking = true;
        tickAt(30000);
        EXPECT_EQ(slider->position(), 0);
        tickAt(185400);
        EXPECT_EQ(sequencer->CurrentItem, 2);
        EXPECT_EQ(device.openPath(), pathOf("zarya.wav"));
    }

    TEST_F(PlaySequencerTest, stop_thenNextStartsNothing_andADoubleClickStartsTheSong)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();
        tickAt(30000);
        sequencer->stop();
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(device.mode(), ModeStopped);
        EXPECT_EQ(slider->position(), 0);
        EXPECT_FALSE(slider->isEnabled());
        EXPECT_FALSE(stopButton->isEnabled());
        EXPECT_EQ(shown(duration), u("3:05"));
        EXPECT_EQ(shown(elapsed), u("0:30"));
        EXPECT_EQ(shown(title), u("Заря"));

        // After a stop, next leaves the timer off and sends the device no open or play, so no tick
        // follows to start a song.
        sequencer->next();
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(device.calls().back(), "stop");

        songs.open(4);
        songs.select(5);
        device.clearCalls();
        sequencer->startFromSelection(StartCommand::DoubleClick);
        EXPECT_TRUE(device.calls().empty()); // the device was stopped already
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(slider->isEnabled());
        EXPECT_TRUE(stopButton->isEnabled());
        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, 5);
        EXPECT_EQ(device.openPath(), pathOf("koster.wav"));
    }

    // selected is the item chosen in the tree, starts whether the command takes effect there,
    // rewindsSlider whether the slider is back at 0 as soon as the command returns.
    struct StartCase {
        const char* name;
        std::function<void(PlaySequencer&)> command;
        int selected;
        bool starts;
        bool rewindsSlider;
    };

    // Both tests of this suite run for every row of its Commands table, though one of them stands
    // after it.
    class StartCommandTest : public PlaySequencerTest,
                             public ::testing::WithParamInterface<StartCase> { };

    // A song plays at 0:30 with the timer and the controls off, to show what each command turns on.
    TEST_P(StartCommandTest, startsAtTheSelectedItem_atTheNextTick)
    {
        const StartCase& c = GetParam();
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();
        tickAt(30000);
        // Switching these off directly, not through stop, keeps the device playing, so that a
        // starting command has something to stop.
        timer->stop();
        stopButton->setEnabled(false);
        slider->setEnabled(false);
        songs.openAll();
        songs.select(c.selected);
        device.clearCalls();

        c.command(*sequencer);
        EXPECT_EQ(device.calls(), c.starts ? Calls { "stop" } : Calls {});
        EXPECT_EQ(timer->isActive(), c.starts);
        EXPECT_EQ(stopButton->isEnabled(), c.starts);
        EXPECT_EQ(slider->isEnabled(), c.starts);
        EXPECT_EQ(slider->position(), c.rewindsSlider ? 0 : 30000);
        // The tick advances before it plays, so a starting command stores the item before the
        // selection: for 5 it stores 4. Otherwise the song at 0:30 goes on and item 2 stays.
        EXPECT_EQ(sequencer->CurrentItem, c.starts ? c.selected - 1 : 2);

        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, c.starts ? c.selected : 2);
    }

    const auto doubleClick
        = [](PlaySequencer& s) { s.startFromSelection(StartCommand::DoubleClick); };
    const auto play = [](PlaySequencer& s) { s.startFromSelection(StartCommand::Play); };
    const auto enter = [](PlaySequencer& s) { s.keyDown(13); };
    const auto space = [](PlaySequencer& s) { s.keyDown(32); };

    // On a topic only Play starts; a double-click or Enter there starts nothing. Only the
    // double-click on a song rewinds the slider at once.
    INSTANTIATE_TEST_SUITE_P(Commands, StartCommandTest,
        ::testing::Values(StartCase { "doubleClickOnSong", doubleClick, 5, true, true },
            StartCase { "doubleClickOnTopic", doubleClick, 4, false, false },
            StartCase { "enterOnSong", enter, 3, true, false },
            StartCase { "enterOnTopic", enter, 1, false, false },
            StartCase { "otherKeyOnSong", space, 3, false, false },
            StartCase { "playOnSong", play, 5, true, false },
            StartCase { "playOnTopic", play, 4, true, false }),
        [](const auto& test) { return std::string(test.param.name); });

    // Play stores 3, the first tick reaches topic 4 and shows it with the device stopped, and the
    // second goes on to item 5.
    TEST_F(PlaySequencerTest, playCommandOnATopic_showsTheTopicForOneTick_thenItsFirstSong)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();
        songs.select(4);
        sequencer->startFromSelection(StartCommand::Play);
        sequencer->tick();
        EXPECT_EQ(shown(title), u("Вечер"));
        EXPECT_EQ(titles.back(), u("ВЕРЕСКОН <Выпуск 1> (Вечер)"));
        EXPECT_TRUE(songs.isOpen(4));
        EXPECT_EQ(device.mode(), ModeStopped);
        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, 5);
        EXPECT_EQ(device.openPath(), pathOf("koster.wav"));
    }

    // currentItem is what the command leaves behind without a tick; modeWithoutFile is the mode
    // the device reports while no file is open.
    struct NoFileCase {
        const char* name;
        std::function<void(PlaySequencer&)> command;
        int modeWithoutFile;
        bool raises;
        bool timerActive; // afterwards; the timer is on before
        uint16_t currentItem;
    };

    class NoFileOpenTest : public PlaySequencerTest,
                           public ::testing::WithParamInterface<NoFileCase> { };

    TEST_P(NoFileOpenTest, commandsEndAtTheStepThatMeetsNoDevice)
    {
        const NoFileCase& c = GetParam();
        build(kTwoTopics);
        device.setModeWithoutFile(c.modeWithoutFile);
        songs.select(1);
        songs.open(1);
        songs.select(3);
        if (c.raises) {
            EXPECT_THROW(
                {
                    try {
                        c.command(*sequencer);
                    } catch (const EMCIDeviceError& error) {
                        EXPECT_STREQ(error.what(), kNoDeviceOpen);
                        throw;
                    }
                },
                EMCIDeviceError);
        } else {
            EXPECT_NO_THROW(c.command(*sequencer));
        }
        // After stop the timer is off but the controls are still on: the timer goes first, and the
        // device raises before the controls are reached. Seeking must be cleared even when seek
        // raises, or ticks would no longer advance.
        EXPECT_EQ(timer->isActive(), c.timerActive);
        EXPECT_EQ(sequencer->CurrentItem, c.currentItem);
        EXPECT_TRUE(slider->isEnabled());
        EXPECT_TRUE(stopButton->isEnabled());
        EXPECT_FALSE(sequencer->Seeking);
    }

    const auto stopCommand = [](PlaySequencer& s) { s.stop(); };
    const auto nextCommand = [](PlaySequencer& s) { s.next(); };
    const auto seekCommand = [](PlaySequencer& s) { s.seek(); };

    // Stop and the slider still report; the commands that start or skip a song go on, the
    // start commands with the selected item (3) next.
    INSTANTIATE_TEST_SUITE_P(Commands, NoFileOpenTest,
        ::testing::Values(NoFileCase { "stop", stopCommand, ModeNotReady, true, false, 1 },
            NoFileCase { "next", nextCommand, ModeNotReady, false, true, 1 },
            NoFileCase { "seek", seekCommand, ModeNotReady, true, true, 1 },
            NoFileCase { "play", play, ModeNotReady, false, true, 2 },
            NoFileCase { "enter", enter, ModeNotReady, false, true, 2 },
            NoFileCase { "doubleClickNotReady", doubleClick, ModeNotReady, false, true, 2 },
            NoFileCase { "doubleClickStopped", doubleClick, ModeStopped, false, true, 2 }),
        [](const auto& test) { return std::string(test.param.name); });

    // Every song failed to open (the disc was out); the user stops, puts the disc back and
    // starts again with any start command.
    TEST_P(StartCommandTest, afterEveryFileFailedAndAStop_theDiscPlaysAgain)
    {
        const StartCase& c = GetParam();
        if (!c.starts)
            GTEST_SKIP() << "starts nothing in any case";
        build(kTwoTopics);
        EXPECT_THROW(sequencer->tick(), EMCIDeviceError); // zarya.wav is missing
        EXPECT_THROW(sequencer->stop(), EMCIDeviceError); // "No MCI device open"
        EXPECT_FALSE(timer->isActive());

        addFiles(kTwoTopics, 185400);
        songs.openAll();
        songs.select(c.selected);
        EXPECT_NO_THROW(c.command(*sequencer));
        EXPECT_TRUE(timer->isActive());
        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, c.selected);
        if (songs.level(c.selected) == 1)
            sequencer->tick(); // a topic is shown for one tick, then its first song plays
        EXPECT_EQ(device.mode(), ModePlaying);
    }

    // The failed tick has already made item 2 current, so the tick after next advances to 3, whose
    // file exists by then.
    TEST_F(PlaySequencerTest, nextWhileEveryFileFails_letsTheNextTickTryTheFollowingSong)
    {
        build(kTwoTopics);
        EXPECT_THROW(sequencer->tick(), EMCIDeviceError);
        device.addFile(pathOf("tuman.wav"), 185400);
        EXPECT_NO_THROW(sequencer->next());
        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, 3);
        EXPECT_EQ(device.mode(), ModePlaying);
    }

    // No song has set a range, so the slider spans only 0 to 0, yet the key still reaches seek.
    // The binding catches the error and keeps its text, and the next tick starts item 2.
    TEST_F(PlaySequencerTest, movingTheSliderBeforeAnySong_reportsNoDevice_andTheSequenceGoesOn)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        press(Qt::Key_Right);
        EXPECT_EQ(seekErrors, std::vector<std::string> { kNoDeviceOpen });
        EXPECT_FALSE(sequencer->Seeking);
        sequencer->tick();
        EXPECT_EQ(device.openPath(), pathOf("zarya.wav"));
    }

} // namespace
} // namespace vereskon
