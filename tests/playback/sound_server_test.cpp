// The GStreamer device on a real sound server: a private PulseAudio with a null sink, started
// for this test by with_sound_server.sh, whose monitor parec records. The device chooses its
// output as the program does. A player of the test's own ticks the device as the play
// sequencer does (every 200 ms: a song that no longer plays is followed by the next), while an
// impatient hand skips and seeks faster than a tick. What counts is what the monitor heard:
// the disc's last song, a tone of its own, must be heard whatever came before it.

#include "gst_media_device.h"
#include "playback/monitor.h"
#include "playback/wave_files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    constexpr auto kTick = 200ms;
    constexpr int kSongTone = 440;
    constexpr int kLastTone = 1000;

    // A song of ms milliseconds of a loud tone.
    std::string toneSong(const test::TempDir& dir, const std::string& name, int ms, int frequency,
        const char* encoding = "-b 16")
    {
        const std::string file = dir.path(name + ".wav");
        const std::string seconds = std::to_string(ms / 1000.0);
        EXPECT_TRUE(test::made("sox -q -n -r 22050 -c 1 " + std::string(encoding) + " '" + file
            + "' synth " + seconds + " sine " + std::to_string(frequency) + " vol 0.5"));
        return file;
    }

    // Plays a disc as the sequencer does, one song after another at its ticks.
    class TickingPlayer {
    public:
        // Songs to play at the coming ticks, after those already queued.
        void queue(const std::string& song) { disc_.push_back(song); }

        // A tick: a song that no longer plays is followed by the next. False after the last.
        bool tick()
        {
            if (device_.isOpen() && device_.mode() == ModePlaying) {
                watchStill(device_.position());
                return true;
            }
            still_ = {};
            if (next_ >= disc_.size())
                return false;
            device_.setFileName(disc_[next_++]);
            device_.open();
            device_.play();
            return true;
        }

        // Ticks until the disc is done or limit has passed; false when it did not finish.
        bool playOut(std::chrono::milliseconds limit)
        {
            const auto deadline = Clock::now() + limit;
            while (tick()) {
                if (Clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(kTick);
            }
            return true;
        }

        // Ticks for span, whatever happens.
        void tickFor(std::chrono::milliseconds span)
        {
            const auto end = Clock::now() + span;
            while (Clock::now() < end) {
                tick();
                std::this_thread::sleep_for(kTick);
            }
        }

        // The longest the device read "playing" with its position standing still.
        Clock::duration longestStill() const { return longestStill_; }

        // What the "Next" button does: the next tick finds the song stopped.
        void next()
        {
            if (device_.isOpen())
                device_.stop();
        }

        GstMediaDevice& device() { return device_; }

    private:
        void watchStill(int32_t position)
        {
            const auto now = Clock::now();
            if (!still_ || position != stillAt_) {
                still_ = now;
                stillAt_ = position;
            }
            longestStill_ = std::max(longestStill_, now - *still_);
        }

        GstMediaDevice device_;
        std::vector<std::string> disc_;
        std::size_t next_ = 0;
        std::optional<Clock::time_point> still_;
        int32_t stillAt_ = 0;
        Clock::duration longestStill_ {};
    };

    // Runs a pactl command on the test's server.
    void pactl(const std::string& arguments)
    {
        EXPECT_EQ(std::system(("pactl " + arguments + " >/dev/null").c_str()), 0) << arguments;
    }

    // Ends every stream that plays on the test's server.
    void killStreams()
    {
        const char* command = "pactl list short sink-inputs | cut -f1 | while read -r stream; do "
                              "pacmd kill-sink-input \"$stream\"; done";
        EXPECT_EQ(std::system(command), 0);
    }

    class SoundServerTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(std::getenv("XDG_RUNTIME_DIR")) << "run under with_sound_server.sh";
            ASSERT_TRUE(monitor.running());
        }

        // The tones the monitor heard, once the server's latency has let the last one out.
        std::vector<test::Tone> heard()
        {
            std::this_thread::sleep_for(2500ms);
            monitor.stop();
            return test::tonesOf(monitor.samples());
        }

        // Whether the disc's last song was heard nearly whole.
        static bool lastSongHeard(const std::vector<test::Tone>& tones, int64_t ms)
        {
            return !tones.empty() && std::abs(tones.back().frequency - kLastTone) < 100
                && tones.back().lengthMs > ms - 150;
        }

        static std::string describe(const std::vector<test::Tone>& tones)
        {
            std::string text;
            for (const test::Tone& tone : tones) {
                text += std::to_string(tone.startMs) + "+" + std::to_string(tone.lengthMs) + "@"
                    + std::to_string(tone.frequency) + " ";
            }
            return text;
        }

        test::TempDir dir;
        test::MonitorRecording monitor { dir.path("monitor.raw") };
    };

    // Thirty songs shorter than a tick, one of them 50 ms, then the last song: each is heard.
    TEST_F(SoundServerTest, playsADiscOfSongsShorterThanATick)
    {
        TickingPlayer player;
        for (int i = 0; i < 30; ++i)
            player.queue(toneSong(dir, "short" + std::to_string(i), i == 7 ? 50 : 150, kSongTone));
        player.queue(toneSong(dir, "last", 1000, kLastTone));
        ASSERT_TRUE(player.playOut(40s)) << "the disc never ended";
        const auto tones = heard();
        EXPECT_TRUE(lastSongHeard(tones, 1000)) << describe(tones);
        EXPECT_GE(tones.size(), 28u) << describe(tones);
    }

    // Bursts of song loads 0 to 30 ms apart, as ticks late behind a busy interface run, most
    // of them after a "Next" and some straight after the play; then the last song.
    TEST_F(SoundServerTest, playsOnAfterBurstsOfNextFasterThanATick)
    {
        std::vector<std::string> songs;
        for (int i = 0; i < 4; ++i)
            songs.push_back(toneSong(dir, "song" + std::to_string(i), 2000, kSongTone));
        const std::string last = toneSong(dir, "last", 1500, kLastTone);
        TickingPlayer player;
        GstMediaDevice& device = player.device();
        for (int burst = 0; burst < 12; ++burst) {
            for (int click = 0; click < 15; ++click) {
                device.setFileName(songs[click % songs.size()]);
                device.open();
                device.play();
                std::this_thread::sleep_for(std::chrono::milliseconds(click * 7 % 31));
                if (click % 4)
                    player.next();
            }
            std::this_thread::sleep_for(kTick);
        }
        player.queue(last);
        ASSERT_TRUE(player.playOut(15s)) << "the last song never ended";
        const auto tones = heard();
        EXPECT_TRUE(lastSongHeard(tones, 1500)) << describe(tones);
    }

    // The slider's channel clicked fast: pages past the end of a short song and back, each a
    // seek and a play, faster than a tick; then the last song.
    TEST_F(SoundServerTest, playsOnAfterSeeksFasterThanATick)
    {
        const std::string song = toneSong(dir, "song", 300, kSongTone);
        const std::string longSong = toneSong(dir, "long", 3000, kSongTone);
        TickingPlayer player;
        GstMediaDevice& device = player.device();
        for (const std::string& file : { song, longSong, song }) {
            device.setFileName(file);
            device.open();
            device.play();
            for (int click = 0; click < 30; ++click) {
                const int32_t target = (click * 137) % (device.length() + 400);
                device.seek(target);
                device.play();
                std::this_thread::sleep_for(click % 2 ? 20ms : 30ms);
            }
        }
        player.queue(toneSong(dir, "last", 1500, kLastTone));
        ASSERT_TRUE(player.playOut(15s)) << "the last song never ended";
        const auto tones = heard();
        EXPECT_TRUE(lastSongHeard(tones, 1500)) << describe(tones);
    }

    // The server drops the song's stream, as it does to a client it kills: the song ends with
    // an error, and the next song gets an output of its own and is heard.
    TEST_F(SoundServerTest, playsTheNextSongAfterTheServerDroppedTheStream)
    {
        TickingPlayer player;
        player.queue(toneSong(dir, "song", 3000, kSongTone));
        player.queue(toneSong(dir, "last", 1500, kLastTone));
        player.tick();
        std::this_thread::sleep_for(800ms);
        killStreams();
        ASSERT_TRUE(player.playOut(20s)) << "the disc never ended";
        const auto tones = heard();
        EXPECT_TRUE(lastSongHeard(tones, 1500)) << describe(tones);
    }

    // The server's sink stops taking sound for a long while: the song reads "playing" at a
    // position that stands still for no longer than the guard's patience and a rebuild; it
    // then ends, and after the sink is back the next song is heard.
    TEST_F(SoundServerTest, endsASongWhoseSoundStandsStillAndPlaysTheNext)
    {
        TickingPlayer player;
        player.queue(toneSong(dir, "song", 4000, kSongTone));
        player.queue(toneSong(dir, "next", 4000, kSongTone));
        player.queue(toneSong(dir, "last", 1500, kLastTone));
        player.tickFor(1000ms);
        pactl("suspend-sink null 1");
        player.tickFor(6000ms);
        pactl("suspend-sink null 0");
        ASSERT_TRUE(player.playOut(20s)) << "the disc never ended";
        EXPECT_LT(player.longestStill(), 3500ms);
        const auto tones = heard();
        EXPECT_TRUE(lastSongHeard(tones, 1500)) << describe(tones);
    }

} // namespace
} // namespace vereskon
