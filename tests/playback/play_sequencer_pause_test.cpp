/*
 * Checks that a pause holds a song in place and that commands given during it act as they would on
 * a playing song. The shared setup plays item 2 to 65300, pauses it and clears the device's log.
 * During a pause the device is in ModeStopped, which would otherwise send a tick on to the next
 * item; the Paused flag is what keeps the song current.
 */
#include "play_sequencer_fixture.h"

namespace vereskon {
namespace {

    using testing::Calls;
    using testing::kTwoTopics;
    using testing::PlaySequencerTest;

    // Items: 1 "Утро", 2 "Заря", 3 "Туман", 4 "Вечер", 5 "Костёр"; "Заря" plays, paused at
    // 1:05.3.
    class PausedSongTest : public PlaySequencerTest {
    protected:
        // The tick at 65300 puts slider and label in place before the pause, and clearing the log
        // last drops the open, the play and whatever pause sent.
        void SetUp() override
        {
            build(kTwoTopics);
            addFiles(kTwoTopics, 185400);
            sequencer->tick();
            tickAt(65300);
            sequencer->pause();
            device.clearCalls();
        }
    };

    TEST_F(PausedSongTest, holdsTheSongItsPositionAndTimes_thenResumeGoesOnFromThere)
    {
        EXPECT_TRUE(sequencer->Paused);
        EXPECT_EQ(device.mode(), ModeStopped);
        // Fifty seconds go by with the timer on: the stopped device keeps its position and the
        // ticks send it nothing.
        for (int i = 0; i < 5; ++i) {
            device.advance(10000);
            sequencer->tick();
        }
        EXPECT_EQ(sequencer->CurrentItem, 2);
        EXPECT_EQ(device.position(), 65300);
        EXPECT_EQ(slider->position(), 65300);
        EXPECT_EQ(shown(elapsed), u("1:05"));
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(device.calls().empty());

        sequencer->resume();
        EXPECT_FALSE(sequencer->Paused);
        EXPECT_EQ(device.calls(), Calls { "play" });
        // 70100 is 4800 ms past the place of the pause, so the label goes from 1:05 to 1:10.
        tickAt(70100);
        EXPECT_EQ(sequencer->CurrentItem, 2);
        EXPECT_EQ(shown(elapsed), u("1:10"));
        sequencer->resume(); // not paused: nothing more
        EXPECT_EQ(device.calls(), Calls { "play" });
    }

    enum class Command { Next, Stop, DoubleClick, Enter, Play, Seek };

    struct CommandCase {
        const char* name;
        Command command;
        int itemAfterTick; // CurrentItem once the next tick has run
        bool timerRuns;
    };

    class PauseEndingTest : public PausedSongTest,
                            public ::testing::WithParamInterface<CommandCase> {
    protected:
        // Item 5 is selected for every command, so the rows also show which ones heed the
        // selection: the three start commands reach 5, next goes from 2 to 3, stop and seek stay
        // at 2.
        void give(Command command)
        {
            songs.open(4);
            songs.select(5);
            switch (command) {
            case Command::Next: sequencer->next(); break;
            case Command::Stop: sequencer->stop(); break;
            case Command::DoubleClick: sequencer->startFromSelection(StartCommand::DoubleClick); break;
            case Command::Enter: sequencer->keyDown(13); break;
            case Command::Play: sequencer->startFromSelection(StartCommand::Play); break;
            case Command::Seek: press(Qt::Key_PageDown); break;
            }
        }
    };

    // Each command does what it does to a playing song: the pause is no state of its own.
    TEST_P(PauseEndingTest, everyCommandEndsThePauseAsItWouldEndASongThatPlays)
    {
        give(GetParam().command);
        EXPECT_FALSE(sequencer->Paused);
        // A tick runs only where the timer would give one; after stop it is off, and item 2 stays
        // current.
        if (timer->isActive())
            sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, GetParam().itemAfterTick);
        EXPECT_EQ(timer->isActive(), GetParam().timerRuns);
    }

    // A move of the slider seeks and plays: the song goes on from the new place.
    INSTANTIATE_TEST_SUITE_P(Commands, PauseEndingTest,
        ::testing::Values(CommandCase { "next", Command::Next, 3, true },
            CommandCase { "stop", Command::Stop, 2, false },
            CommandCase { "doubleClick", Command::DoubleClick, 5, true },
            CommandCase { "enter", Command::Enter, 5, true },
            CommandCase { "play", Command::Play, 5, true },
            CommandCase { "seek", Command::Seek, 2, true }),
        [](const auto& test) { return std::string(test.param.name); });

    // PageDown takes the slider from 65300 to 75300, and the seek goes one millisecond before it.
    TEST_F(PausedSongTest, seekWhilePaused_playsOnFromTheNewPlace)
    {
        press(Qt::Key_PageDown);
        EXPECT_EQ(device.calls(), (Calls { "seek 75299", "play" }));
        EXPECT_EQ(device.mode(), ModePlaying);
    }

    // Two cases are tried: no file opened yet, and a song opened and then stopped. Pause needs a
    // playing song, so neither sets Paused.
    TEST_F(PlaySequencerTest, pauseWithNoSongPlaying_doesNothing)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->pause(); // nothing opened yet
        EXPECT_FALSE(sequencer->Paused);
        sequencer->tick();
        sequencer->stop();
        device.clearCalls();
        sequencer->pause(); // stopped
        EXPECT_FALSE(sequencer->Paused);
        EXPECT_TRUE(device.calls().empty());
    }

} // namespace
} // namespace vereskon
