// The GStreamer device on real pipelines, with a silent sink that keeps real time. The files
// are short, so each test plays for well under a second.

#include "gst_media_device.h"
#include "playback/device_checks.h"
#include "playback/recording.h"
#include "playback/wave_files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;
    using ::testing::HasSubstr;

    constexpr const char* kTestSink = "fakesink sync=true";

    std::string fixture(const std::string& name)
    {
        const char* folder = std::getenv("VERESKON_TEST_DATA");
        return std::string(folder ? folder : ".") + "/fixtures/" + name;
    }

    // Polls until done() holds; the limit only keeps a broken device from hanging the test.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    struct Format {
        const char* name;
        std::function<std::string(const test::TempDir&)> file;
        int32_t length; // the sound's, rounded down: by its blocks, MPEG by its "fact" count
        int32_t seekTolerance; // 0 where seeks are sample-exact
    };

    void PrintTo(const Format& format, std::ostream* out)
    {
        *out << format.name;
    }

    std::string extensiblePcm(const test::TempDir& dir)
    {
        const std::string data = test::pcmTone(1, 48000, 16, 24000);
        return dir.write("extensible.wav",
            test::riff(test::chunk("fmt ", test::extensibleFormat(1, 48000, 16))
                + test::chunk("data", data)));
    }

    // Half a second of a tone in a format that sox writes.
    std::function<std::string(const test::TempDir&)> soxTone(const char* name, const char* options)
    {
        return [=](const test::TempDir& dir) {
            const std::string file = dir.path(name);
            test::made("sox -q -n -r 8000 -c 1 " + std::string(options) + " '" + file
                + "' synth 0.5 sine 440 vol 0.5");
            return file;
        };
    }

    // Half a second of IEEE float samples, in a plain or an extensible header.
    std::string floatWave(const test::TempDir& dir, bool extensible)
    {
        std::string format = test::pcmFormat(1, 8000, 32);
        format.replace(0, 2, test::le16(3));
        if (extensible)
            format = test::extensibleFormat(1, 8000, 32, 3);
        std::string data;
        for (int frame = 0; frame < 4000; ++frame) {
            const float value = 0.3f * std::sin(frame * 0.3f);
            data.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        return dir.write(extensible ? "float-x.wav" : "float.wav",
            test::riff(test::chunk("fmt ", format) + test::chunk("data", data)));
    }

    // The compressed files come from fixtures/make-fixtures. A seek in them lands on a block or
    // frame boundary near the target.
    const Format kFormats[] = {
        { "Pcm8BitMono8kHz",
            [](const test::TempDir& dir) {
                return dir.write("a.wav", test::pcmWave(1, 8000, 8, 700));
            },
            700, 0 },
        { "Pcm16BitStereo44kHz",
            [](const test::TempDir& dir) {
                return dir.write("a.wav", test::pcmWave(2, 44100, 16, 400));
            },
            400, 0 },
        { "Pcm24BitMono22kHz",
            [](const test::TempDir& dir) {
                return dir.write("a.wav", test::pcmWave(1, 22050, 24, 500));
            },
            500, 0 },
        { "ExtensiblePcm16BitMono48kHz", extensiblePcm, 500, 0 },
        { "ImaAdpcm", [](const test::TempDir&) { return fixture("ima_adpcm.wav"); }, 800, 50 },
        { "MsAdpcm", [](const test::TempDir&) { return fixture("ms_adpcm.wav"); }, 800, 50 },
        { "Mp3InWave", [](const test::TempDir&) { return fixture("mp3_in_wave.wav"); }, 850, 60 },
        { "ALaw", soxTone("alaw.wav", "-e a-law"), 500, 0 },
        { "MuLaw", soxTone("mulaw.wav", "-e u-law"), 500, 0 },
        { "IeeeFloat", [](const test::TempDir& dir) { return floatWave(dir, false); }, 500, 0 },
        { "ExtensibleIeeeFloat", [](const test::TempDir& dir) { return floatWave(dir, true); }, 500,
            0 },
    };

    class DeviceFormatTest : public ::testing::TestWithParam<Format> {
    protected:
        void SetUp() override
        {
            device.setFileName(GetParam().file(dir));
            device.open();
        }

        // Plays from the current position until the position has moved past after.
        void playPast(int32_t after)
        {
            device.play();
            ASSERT_EQ(device.mode(), ModePlaying);
            ASSERT_TRUE(waitFor([&] { return device.position() > after; })) << device.lastError();
        }

        test::TempDir dir;
        GstMediaDevice device { kTestSink };
    };

    TEST_P(DeviceFormatTest, opensStoppedAtZeroWithTheLengthOfTheHeader)
    {
        EXPECT_TRUE(device.isOpen());
        EXPECT_EQ(device.length(), GetParam().length);
        EXPECT_EQ(device.position(), 0);
        EXPECT_EQ(device.mode(), ModeStopped);
    }

    TEST_P(DeviceFormatTest, seeksToTheMillisecondAndClampsToTheFile)
    {
        const int32_t length = GetParam().length;
        for (const int32_t target : { length / 2, 123, length - 40 }) {
            device.seek(target);
            EXPECT_NEAR(device.position(), target, GetParam().seekTolerance) << target;
            EXPECT_EQ(device.mode(), ModeStopped);
        }
        device.seek(-20);
        EXPECT_EQ(device.position(), 0);
        device.seek(length + 1000);
        EXPECT_EQ(device.position(), length);
        EXPECT_EQ(device.mode(), ModeStopped);
        EXPECT_EQ(device.lastError(), "");
    }

    TEST_P(DeviceFormatTest, stopKeepsThePositionAndPlayGoesOnFromIt)
    {
        device.seek(100);
        playPast(150);
        device.stop();
        EXPECT_EQ(device.mode(), ModeStopped);
        const int32_t stoppedAt = device.position();
        EXPECT_GT(stoppedAt, 150);
        std::this_thread::sleep_for(60ms);
        EXPECT_EQ(device.position(), stoppedAt);
        EXPECT_EQ(device.mode(), ModeStopped);
        playPast(stoppedAt + 20);
        EXPECT_EQ(device.lastError(), "");
    }

    TEST_P(DeviceFormatTest, readsStoppedAtTheLengthAfterTheEndAndThenPlaysFromTheStart)
    {
        const int32_t length = GetParam().length;
        device.seek(length - 150);
        device.play();
        ASSERT_TRUE(waitFor([&] { return device.mode() != ModePlaying; })) << "never ended";
        EXPECT_EQ(device.mode(), ModeStopped);
        EXPECT_EQ(device.position(), length);

        device.play();
        EXPECT_EQ(device.mode(), ModePlaying);
        EXPECT_LT(device.position(), length / 2);
        EXPECT_EQ(device.lastError(), "");
    }

    // The slider's End leaves one millisecond to play: the song ends at once, whatever the
    // sink (a sound server never starts its stream for so little sound after a seek).
    TEST_P(DeviceFormatTest, aSeekThatLeavesLessThanATickEndsTheSongWhenPlayed)
    {
        const int32_t length = GetParam().length;
        for (const int32_t left : { 1, 150 }) {
            device.seek(length - left);
            EXPECT_EQ(device.position(), length - left) << left;
            device.play();
            EXPECT_EQ(device.mode(), ModeStopped) << left;
            EXPECT_EQ(device.position(), length) << left;
        }
        device.play();
        EXPECT_EQ(device.mode(), ModePlaying);
        EXPECT_LT(device.position(), length / 2);
        EXPECT_EQ(device.lastError(), "");
    }

    INSTANTIATE_TEST_SUITE_P(Formats, DeviceFormatTest, ::testing::ValuesIn(kFormats),
        [](const ::testing::TestParamInfo<Format>& param) { return param.param.name; });

    // Streaming tools often leave a data chunk of odd size followed by its pad byte and more
    // chunks; every sample of it must play, and the file must come to its end. This file is small
    // enough to reach the decoder whole while the pipeline prerolls, where an end of stream is easy
    // to lose; it is played twice to make such a loss show.
    TEST(GstMediaDevice, playsADataChunkOfOddSizeToItsEndEveryTime)
    {
        test::TempDir dir;
        const std::string bytes = test::riff(test::chunk("fmt ", test::pcmFormat(1, 8000, 8))
            + test::chunk("data", test::pcmTone(1, 8000, 8, 4001)) + test::chunk("LIST", "INFOab"));
        GstMediaDevice device(kTestSink);
        device.setFileName(dir.write("odd.wav", bytes));
        device.open();
        ASSERT_EQ(device.length(), 500);

        for (int round = 1; round <= 2; ++round) {
            device.play();
            bool sawItPlaying = false;
            ASSERT_TRUE(waitFor([&] {
                const int32_t position = device.position();
                const bool playing = device.mode() == ModePlaying;
                sawItPlaying = sawItPlaying || (playing && position > 0 && position < 500);
                return !playing;
            })) << "round "
                << round << " never ended";
            EXPECT_TRUE(sawItPlaying) << round;
            EXPECT_EQ(device.position(), 500) << round;
        }
        EXPECT_EQ(device.lastError(), "");
    }

    TEST(GstMediaDevice, refusesFilesItCannotPlayAndLeavesNoFileOpen)
    {
        test::TempDir dir;
        const std::string good = dir.write("good.wav", test::pcmWave(1, 8000, 8, 300));
        const std::string bad[] = {
            dir.path("missing.wav"),
            dir.write("empty.wav", ""),
            dir.write("text.wav", "not a sound at all"),
            dir.write("cut.wav", test::pcmWave(1, 8000, 8, 300).substr(0, 30)),
        };
        GstMediaDevice device(kTestSink);
        for (const std::string& path : bad) {
            device.setFileName(good);
            device.open();
            device.play();
            device.setFileName(path);
            try {
                device.open();
                ADD_FAILURE() << path << " opened";
            } catch (const EMCIDeviceError& error) {
                EXPECT_THAT(error.what(), HasSubstr("«" + path + "»"));
            }
            EXPECT_FALSE(device.isOpen()) << path;
            EXPECT_NE(device.mode(), ModePlaying) << path;
            EXPECT_THROW(device.length(), EMCIDeviceError) << path;
        }
    }

    TEST(GstMediaDevice, raisesNoDeviceOpenWithNoFileOpen)
    {
        GstMediaDevice device(kTestSink);
        testing::expectNoDeviceOpenFromEveryCall(device);
        EXPECT_EQ(device.mode(), ModeNotReady);
    }

} // namespace
} // namespace vereskon
