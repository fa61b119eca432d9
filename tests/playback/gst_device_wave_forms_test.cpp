// Wave files in the forms that encoders really write, judged by what reaches the sink: their
// length, where a seek lands, which speaker a channel is for, samples of odd widths, files that
// change under the player and headers no sound card could play.

#include "gst_media_device.h"
#include "playback/device_waits.h"
#include "playback/recording.h"
#include "playback/wave_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <thread>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;
    using ::testing::HasSubstr;

    std::string readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    void writeAll(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Runs the command with %s replaced by a file in dir; returns the file.
    std::string make(const test::TempDir& dir, const std::string& name, std::string command)
    {
        const std::string file = dir.path(name);
        command.replace(command.find("%s"), 2, "'" + file + "'");
        EXPECT_TRUE(test::made(command)) << command;
        return file;
    }

    struct BlockSong {
        const char* name;
        const char* command; // makes %s: about four seconds of a tone
    };

    void PrintTo(const BlockSong& song, std::ostream* out)
    {
        *out << song.name;
    }

    // ffmpeg writes a byte rate of 16,000 for 11 kHz ADPCM, four times what the blocks hold.
    const BlockSong kBlockSongs[] = {
        { "FfmpegMsAdpcm",
            "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=4:sample_rate=11025 "
            "-ac 1 -c:a adpcm_ms -f wav %s" },
        { "FfmpegImaAdpcm",
            "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=4:sample_rate=11025 "
            "-ac 1 -c:a adpcm_ima_wav -f wav %s" },
        { "FfmpegGsm",
            "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=4:sample_rate=8000 "
            "-ac 1 -c:a libgsm_ms -f wav %s" },
        { "SoxImaAdpcm", "sox -q -n -r 11025 -c 2 -e ima-adpcm %s synth 4 sine 440" },
    };

    class BlockLengthTest : public ::testing::TestWithParam<BlockSong> {
    protected:
        test::TempDir dir;
    };

    // The length shown is the sound's: what a fast sink receives from the start, and what it
    // receives after a seek to 1.5 s before the end.
    TEST_P(BlockLengthTest, theLengthIsTheSoundsFromTheStartAndAfterASeek)
    {
        const std::string song = make(dir, "song.wav", GetParam().command);
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setFileName(song);
        device.open();
        const int32_t length = device.length();
        EXPECT_NEAR(length, 4000, 150);
        ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
        EXPECT_NEAR(test::recordedMs(recording.samples()), length, 60);

        const int64_t before = test::recordedMs(recording.samples());
        device.seek(length - 1500);
        ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
        EXPECT_NEAR(test::recordedMs(recording.samples()) - before, 1500, 80);
        EXPECT_EQ(device.position(), length);
        EXPECT_EQ(device.lastError(), "");
    }

    INSTANTIATE_TEST_SUITE_P(Encoders, BlockLengthTest, ::testing::ValuesIn(kBlockSongs),
        [](const ::testing::TestParamInfo<BlockSong>& param) { return param.param.name; });

    // The loudness of every channel-th sample from first, as root mean square.
    double loudness(const std::vector<int16_t>& samples, std::size_t first, std::size_t channels)
    {
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t i = first; i < samples.size(); i += channels, ++count)
            sum += static_cast<double>(samples[i]) * samples[i];
        return count ? std::sqrt(sum / count) : 0;
    }

    // Four channels, the tone only in the third, with the speakers of the mask (sox writes quad,
    // 0x33, where the third channel is the left rear).
    std::string fourChannels(const test::TempDir& dir, uint32_t mask)
    {
        const std::string mono
            = make(dir, "mono.wav", "sox -q -n -r 8000 -b 16 -c 1 %s synth 3 sine 440 vol 0.5");
        const std::string file
            = make(dir, "quad.wav", "sox -q '" + mono + "' -c 4 %s remix 0 0 1 0");
        std::string bytes = readAll(file);
        const std::size_t format = bytes.find("fmt ");
        EXPECT_EQ(bytes.substr(format + 8, 2), test::le16(0xFFFE));
        bytes.replace(format + 8 + 20, 4, test::le32(mask));
        writeAll(file, bytes);
        return file;
    }

    TEST(GstMediaDeviceWaveForms, playsEachChannelOnTheSpeakerOfItsMask)
    {
        struct Case {
            uint32_t mask;
            double rightOverLeft; // of the third channel's tone
        };
        for (const Case speakers : { Case { 0x107, 1.0 }, Case { 0x33, 0.0 } }) {
            test::TempDir dir;
            const test::Recording recording(dir.path("heard.raw"));
            GstMediaDevice device(recording.sink(false, 2));
            device.setFileName(fourChannels(dir, speakers.mask));
            device.open();
            ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
            const std::vector<int16_t> heard = recording.samples();
            const double left = loudness(heard, 0, 2);
            const double right = loudness(heard, 1, 2);
            EXPECT_GT(left, 1000) << std::hex << speakers.mask;
            EXPECT_NEAR(right / left, speakers.rightOverLeft, 0.05) << std::hex << speakers.mask;
        }
    }

    // 12-bit samples in 16-bit containers, the low four bits clear, as recorders write them.
    TEST(GstMediaDeviceWaveForms, plays12BitSamplesInTheirContainers)
    {
        test::TempDir dir;
        const std::string file
            = make(dir, "12.wav", "sox -q -n -r 8000 -b 16 -c 1 %s synth 3 sine 440 vol 0.5");
        std::string bytes = readAll(file);
        const std::size_t format = bytes.find("fmt ");
        bytes.replace(format + 8 + 14, 2, test::le16(12));
        for (std::size_t i = bytes.find("data") + 8; i < bytes.size(); i += 2)
            bytes[i] = static_cast<char>(bytes[i] & 0xF0);
        writeAll(file, bytes);

        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setFileName(file);
        device.open();
        EXPECT_EQ(device.length(), 3000);
        ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
        const std::vector<int16_t> heard = recording.samples();
        EXPECT_NEAR(test::recordedMs(heard), 3000, 60);
        EXPECT_NEAR(test::firstSoundMs(heard), 0, 20);
    }

    // A medium rewritten while the song plays leaves a file that ends inside a frame: the whole
    // frames before it are all heard.
    TEST(GstMediaDeviceWaveForms, playsEveryWholeFrameOfAFileThatShrinksWhilePlaying)
    {
        test::TempDir dir;
        const std::string file
            = make(dir, "song.wav", "sox -q -n -r 44100 -b 16 -c 2 %s synth 5 sine 440 vol 0.5");
        const uint64_t dataStart = readAll(file).find("data") + 8;
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(true));
        device.setFileName(file);
        device.open();
        device.play();
        ASSERT_TRUE(test::waitFor([&] { return device.position() > 100; }));
        // 2.79 s and 3 bytes: most of a 0.4 s read, and a piece of a frame.
        std::filesystem::resize_file(file, dataStart + 44100 * 4 * 279 / 100 + 3);
        ASSERT_TRUE(test::waitFor([&] { return device.mode() != ModePlaying; }, 8s));
        EXPECT_NEAR(test::recordedMs(recording.samples()), 2790, 60);
    }

    // The output is set up for the first song; one at 384 kHz, as much as any card takes, must
    // not set it beyond what an ordinary card plays.
    TEST(GstMediaDeviceWaveForms, boundsTheOutputRateWhateverTheFirstSongSays)
    {
        test::TempDir dir;
        GstMediaDevice device(
            "capsfilter caps=audio/x-raw,rate=[8000,96000] ! fakesink sync=false");
        const std::string songs[] = { dir.write("fast.wav", test::pcmWave(1, 384000, 16, 300)),
            dir.write("slow.wav", test::pcmWave(1, 8000, 16, 300)) };
        for (const std::string& song : songs) {
            device.setFileName(song);
            device.open();
            EXPECT_GE(test::playToTheEnd(device, 5s), 0) << song;
            EXPECT_EQ(device.lastError(), "") << song;
        }
    }

    TEST(GstMediaDeviceWaveForms, refusesARateNoSoundCardTakesAsADamagedHeader)
    {
        test::TempDir dir;
        GstMediaDevice device("fakesink sync=false");
        for (const uint32_t rate : { 0x80000000u, 0x7FFFFFFFu, 100'000'000u, 1u }) {
            std::string format = test::pcmFormat(1, 8000, 16);
            format.replace(4, 4, test::le32(rate));
            const std::string file = dir.write("fast.wav",
                test::riff(test::chunk("fmt ", format)
                    + test::chunk("data", test::pcmTone(1, 8000, 16, 8000))));
            device.setFileName(file);
            try {
                device.open();
                ADD_FAILURE() << rate << " opened";
            } catch (const EMCIDeviceError& error) {
                EXPECT_THAT(error.what(), HasSubstr("Заголовок файла «" + file + "» повреждён"))
                    << rate;
            }
            EXPECT_FALSE(device.isOpen());
        }
    }

} // namespace
} // namespace vereskon
