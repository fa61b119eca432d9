// Seeking in ten-minute songs of every format the discs carry, made at the start into a
// temporary folder: silence with a short tone at five minutes. A seek must land on the sound
// it names, and the end of a song must come when its sound ends.

#include "gst_media_device.h"
#include "playback/device_waits.h"
#include "playback/recording.h"
#include "playback/wave_files.h"

#include <cstdlib>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;

    constexpr int32_t kToneAt = 300'000; // the tone lasts half a second from here

    struct LongSong {
        const char* name;
        const char* convert; // makes %o from the PCM master %i; empty for the master itself
    };

    void PrintTo(const LongSong& song, std::ostream* out)
    {
        *out << song.name;
    }

    const LongSong kLongSongs[] = {
        { "Pcm", "" },
        { "ImaAdpcm", "sox -q %i -e ima-adpcm %o" },
        { "MsAdpcm", "sox -q %i -e ms-adpcm %o" },
        { "StereoMsAdpcm", "sox -q %i -c 2 -e ms-adpcm %o" },
        { "Gsm610", "sox -q %i -e gsm %o" },
        { "Mp3InWave",
            "ffmpeg -loglevel error -y -i %i -ar 22050 -c:a libmp3lame -b:a 32k -f wav %o" },
        // Variable bit rate, more than a seek walks of its frames before the tone.
        { "VariableMp3InWave",
            "ffmpeg -loglevel error -y -i %i -ar 44100 -c:a libmp3lame -q:a 0 -f wav %o" },
    };

    // The songs, made once for all the tests.
    class LongSongs {
    public:
        LongSongs()
        {
            const std::string tone = dir_.path("tone.wav");
            master_ = dir_.path("master.wav");
            test::made("sox -q -n -r 8000 -c 1 -b 16 '" + tone + "' synth 0.5 sine 440 vol 0.5");
            test::made("sox -q '" + tone + "' '" + master_ + "' pad 300 299.5");
        }

        std::string song(const LongSong& song)
        {
            if (!*song.convert)
                return master_;
            const std::string file = dir_.path(std::string(song.name) + ".wav");
            if (!made_.count(file)) {
                std::string command = song.convert;
                command.replace(command.find("%i"), 2, "'" + master_ + "'");
                command.replace(command.find("%o"), 2, "'" + file + "'");
                made_[file] = test::made(command);
            }
            return file;
        }

    private:
        test::TempDir dir_;
        std::string master_;
        std::map<std::string, bool> made_;
    };

    class LongSongTest : public ::testing::TestWithParam<LongSong> {
    protected:
        static void SetUpTestSuite()
        {
            // A GStreamer-CRITICAL (a seek in the wrong format, say) ends the test.
            g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL));
            songs = std::make_unique<LongSongs>();
        }
        static void TearDownTestSuite() { songs.reset(); }

        void open(GstMediaDevice& device)
        {
            device.setFileName(songs->song(GetParam()));
            device.open();
            ASSERT_NEAR(device.length(), 600'000, 100);
        }

        static std::unique_ptr<LongSongs> songs;
        test::TempDir dir;
    };

    std::unique_ptr<LongSongs> LongSongTest::songs;

    // Starts playing from the start, as a song does before the listener moves the slider.
    void startPlaying(GstMediaDevice& device)
    {
        device.play();
        ASSERT_TRUE(test::waitFor([&] { return device.position() > 50; }));
    }

    // The slider seeks while the song plays, then plays. From 200 ms before the tone, the tone
    // is heard 200 ms after the seek: what the sink got before it is silence.
    TEST_P(LongSongTest, seekLandsOnTheSoundItNames)
    {
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(true));
        open(device);
        startPlaying(device);
        const int64_t heardBefore = test::recordedMs(recording.samples());
        device.seek(kToneAt - 200);
        EXPECT_NEAR(device.position(), kToneAt - 200, 100);
        device.play();
        ASSERT_TRUE(test::waitFor([&] { return device.position() > kToneAt + 300; }))
            << device.position();
        EXPECT_EQ(device.mode(), ModePlaying);
        device.stop();
        EXPECT_NEAR(test::firstSoundMs(recording.samples()) - heardBefore, 200, 100);
        EXPECT_EQ(device.lastError(), "");
    }

    // What the slider's End does: a seek to one millisecond before the end, then play.
    TEST_P(LongSongTest, endsAtOnceAfterASeekToTheLastMillisecond)
    {
        GstMediaDevice device("fakesink sync=true");
        open(device);
        startPlaying(device);
        device.seek(device.length() - 1);
        EXPECT_GE(test::playToTheEnd(device, 2s), 0) << "never ended";
        EXPECT_EQ(device.position(), device.length());
        EXPECT_EQ(device.mode(), ModeStopped);
    }

    TEST_P(LongSongTest, playsTheLastSecondToItsEnd)
    {
        GstMediaDevice device("fakesink sync=true");
        open(device);
        startPlaying(device);
        device.seek(device.length() - 800);
        EXPECT_GE(test::playToTheEnd(device, 3s), device.length() - 300);
        EXPECT_EQ(device.lastError(), "");
    }

    INSTANTIATE_TEST_SUITE_P(Formats, LongSongTest, ::testing::ValuesIn(kLongSongs),
        [](const ::testing::TestParamInfo<LongSong>& param) { return param.param.name; });

} // namespace
} // namespace vereskon
