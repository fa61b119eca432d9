#include "desktop_player_controls.h"
#include "mpris_adaptors.h"
#include "play_sequencer.h"
#include "track_bar.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::kSmallCatalogue;

    // The small catalogue's items: 1 "Утро", 2 "Заря", 3 "Туман", 4 "Пустая тема", 5 "Вечер",
    // 6 "Костёр". The player's commands as the desktop's controls give them, without a bus.
    class DesktopPlayerControlsTest : public testing::MainWindowFixture {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
            startWindow();
            for (const char* name : { "zarya.wav", "tuman.wav", "koster.wav" })
                device->addFile(disc.discFolder() + "/audio/" + name, 185400);
            player = std::make_unique<WindowMprisPlayer>(*form);
            adaptor = std::make_unique<MprisPlayerAdaptor>(&owner, *player);
        }

        void tick()
        {
            guarded([this] { form->Timer1Timer(); });
        }
        // Ticks until the sequencer has started a song.
        void tickToSong()
        {
            for (int i = 0; i < 6 && device->mode() != 2; ++i)
                tick();
        }

        std::unique_ptr<WindowMprisPlayer> player;
        QObject owner;
        std::unique_ptr<MprisPlayerAdaptor> adaptor;
    };

    TEST_F(DesktopPlayerControlsTest, stateNamesThePlayingSongItsTopicAndItsLength)
    {
        EXPECT_EQ(player->state().track, 0) << "nothing has played";
        EXPECT_EQ(adaptor->metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
            "/org/mpris/MediaPlayer2/TrackList/NoTrack");
        tick();
        device->advance(65300);
        tick();
        const MprisState s = player->state();
        EXPECT_TRUE(s.playing);
        EXPECT_EQ(s.track, 2);
        EXPECT_EQ(s.title, "Заря");
        EXPECT_EQ(s.album, "Утро");
        EXPECT_EQ(s.lengthMs, 185400);
        EXPECT_EQ(s.positionMs, 65300);
        EXPECT_EQ(adaptor->position(), 65300000);
        EXPECT_EQ(adaptor->metadata().value("mpris:length").toLongLong(), 185400000);
    }

    // Previous goes to the song before the current one, round from the first to the last,
    // passing over topics and a topic without songs.
    TEST_F(DesktopPlayerControlsTest, songBeforeGoesRoundOverTheSongsOnly)
    {
        EXPECT_EQ(player->songBefore(3), 2);
        EXPECT_EQ(player->songBefore(6), 3);
        EXPECT_EQ(player->songBefore(2), 6);
    }

    TEST_F(DesktopPlayerControlsTest, previousStartsTheSongBeforeAtTheNextTick)
    {
        tick();
        adaptor->Next();
        tickToSong();
        ASSERT_EQ(form->sequencer().CurrentItem, 3);
        adaptor->Previous();
        tickToSong();
        EXPECT_EQ(form->sequencer().CurrentItem, 2);
        EXPECT_EQ(form->Label2->text(), "Заря");
        EXPECT_TRUE(reports.empty());
    }

    // The play/pause key: the song holds its place, its time and its timer, and goes on from
    // there.
    TEST_F(DesktopPlayerControlsTest, pauseHoldsThePlaceAndPlayOrPlayPauseGoOnFromIt)
    {
        tick();
        adaptor->Play(); // already playing: left as it is
        EXPECT_EQ(device->position(), 0);
        device->advance(65300);
        tick();
        for (const auto& resume : { std::function<void()>([this] { adaptor->Play(); }),
                 std::function<void()>([this] { adaptor->PlayPause(); }) }) {
            adaptor->Pause();
            EXPECT_EQ(adaptor->playbackStatus(), "Paused");
            EXPECT_TRUE(adaptor->canPause());
            const int64_t held = device->position();
            device->advance(30000);
            tick();
            tick();
            EXPECT_EQ(device->position(), held);
            EXPECT_EQ(form->rxSlider1->position(), held);
            EXPECT_EQ(form->Label5->text(), "1:05");
            EXPECT_TRUE(form->Timer1->isActive());
            resume();
            EXPECT_EQ(adaptor->playbackStatus(), "Playing");
            EXPECT_EQ(form->sequencer().CurrentItem, 2) << "the same song goes on";
            EXPECT_EQ(device->position(), held);
        }
        adaptor->PlayPause();
        EXPECT_EQ(adaptor->playbackStatus(), "Paused");
        EXPECT_TRUE(reports.empty());
    }

    // Any of the window's commands ends the pause as it ends a song that plays.
    TEST_F(DesktopPlayerControlsTest, windowCommandsAndNextEndThePause)
    {
        tick();
        device->advance(65300);
        tick();
        adaptor->Pause();
        adaptor->Next();
        tickToSong();
        EXPECT_EQ(form->sequencer().CurrentItem, 3);
        EXPECT_EQ(adaptor->playbackStatus(), "Playing");
        adaptor->Pause();
        form->bStop->click();
        EXPECT_EQ(adaptor->playbackStatus(), "Stopped");
        adaptor->PlayPause(); // stopped: the selected song starts over
        tickToSong();
        EXPECT_EQ(form->sequencer().CurrentItem, 3);
        EXPECT_EQ(device->position(), 0);
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(DesktopPlayerControlsTest, rateZeroPausesAndVolumeSetsThePlayersLoudness)
    {
        tick();
        adaptor->setRate(0.5); // one speed only
        EXPECT_EQ(adaptor->playbackStatus(), "Playing");
        adaptor->setRate(0.0);
        EXPECT_EQ(adaptor->playbackStatus(), "Paused");
        EXPECT_EQ(adaptor->rate(), 1.0);

        struct Case {
            double written, read;
        };
        for (const Case c : { Case { 0.4, 0.4 }, Case { 0.0, 0.0 }, Case { -0.5, 0.0 },
                 Case { 1.5, 1.0 }, Case { 1.0, 1.0 } }) {
            adaptor->setVolume(c.written);
            EXPECT_EQ(adaptor->volume(), c.read) << c.written;
            EXPECT_EQ(device->volume(), c.read) << c.written;
        }
    }

    // A seek is a move of the slider: one millisecond before the slider's position, and the
    // elapsed time rounded; outside the song it is left alone.
    TEST_F(DesktopPlayerControlsTest, setPositionSeeksAsTheSliderDoes)
    {
        tick();
        const QDBusObjectPath track = MprisPlayerAdaptor::trackPath(2);
        adaptor->SetPosition(track, 65600000);
        EXPECT_EQ(device->position(), 65599);
        EXPECT_EQ(form->rxSlider1->position(), 65600);
        EXPECT_EQ(form->Label5->text(), "1:06");
        adaptor->SetPosition(MprisPlayerAdaptor::trackPath(3), 1000000);
        adaptor->SetPosition(track, 200000000);
        EXPECT_EQ(form->rxSlider1->position(), 65600) << "another track, or past the end";
        adaptor->Seek(-100000000);
        EXPECT_EQ(form->rxSlider1->position(), 0);
        EXPECT_EQ(device->position(), 0) << "before the start is the start";
    }

} // namespace
} // namespace vereskon
