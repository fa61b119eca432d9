// What the GStreamer device hands to its sink: every sample of every format, one sink for all
// songs, and the files whose headers mislead a parser. The sink records what it gets.

#include "gst_media_device.h"
#include "playback/device_waits.h"
#include "playback/recording.h"
#include "playback/wave_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;

    std::string demoSong(const std::string& name)
    {
        const char* folder = std::getenv("VERESKON_TEST_DATA");
        return std::string(folder ? folder : ".") + "/../../demo/audio/" + name;
    }

    struct WholeSong {
        const char* name;
        const char* command; // makes %s; empty for the demo's song
        int64_t soundMs; // how long the sound is
    };

    void PrintTo(const WholeSong& song, std::ostream* out)
    {
        *out << song.name;
    }

    // Thirty seconds of a tone in the forms discs carry; mono ADPCM is the case a wave parser
    // mistimes, so that half of its samples are dropped at the sink.
    const WholeSong kWholeSongs[] = {
        { "MonoImaAdpcm", "sox -q -n -r 22050 -c 1 -e ima-adpcm %s synth 30 sine 440", 30000 },
        { "MonoMsAdpcm", "sox -q -n -r 22050 -c 1 -e ms-adpcm %s synth 30 sine 440", 30000 },
        { "StereoImaAdpcm", "sox -q -n -r 22050 -c 2 -e ima-adpcm %s synth 30 sine 440", 30000 },
        { "StereoMsAdpcm", "sox -q -n -r 11025 -c 2 -e ms-adpcm %s synth 30 sine 440", 30000 },
        { "Pcm", "sox -q -n -r 11025 -c 2 -b 16 %s synth 30 sine 440", 30000 },
        { "ALaw", "sox -q -n -r 8000 -c 1 -e a-law %s synth 30 sine 440", 30000 },
        { "Gsm610", "sox -q -n -r 8000 -c 1 -e gsm %s synth 30 sine 440", 30000 },
        { "Mp3InWave",
            "ffmpeg -loglevel error -y -f lavfi -i "
            "sine=frequency=440:duration=30:sample_rate=22050 "
            "-c:a libmp3lame -b:a 32k -f wav %s",
            30000 },
        { "DemoTuman", "", 2450 },
    };

    class WholeSongTest : public ::testing::TestWithParam<WholeSong> {
    protected:
        std::string song()
        {
            if (!*GetParam().command)
                return demoSong("tuman.wav");
            std::string command = GetParam().command;
            const std::string file = dir.path("song.wav");
            command.replace(command.find("%s"), 2, "'" + file + "'");
            EXPECT_TRUE(test::made(command)) << command;
            return file;
        }

        test::TempDir dir;
    };

    // The sound is taken as fast as it comes, with its times kept: a sample dropped or doubled
    // shows in the count. MPEG encoders add some padding at both ends.
    TEST_P(WholeSongTest, handsEverySampleToTheSink)
    {
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setFileName(song());
        device.open();
        ASSERT_GE(test::playToTheEnd(device, 20s), 0) << "never ended";
        EXPECT_NEAR(test::recordedMs(recording.samples()), GetParam().soundMs, 80);
    }

    INSTANTIATE_TEST_SUITE_P(Formats, WholeSongTest, ::testing::ValuesIn(kWholeSongs),
        [](const ::testing::TestParamInfo<WholeSong>& param) { return param.param.name; });

    // In real time: the position runs on to the song's length before the song ends.
    TEST(GstMediaDeviceSound, playsTheDemoAdpcmSongForItsWholeLength)
    {
        GstMediaDevice device("fakesink sync=true");
        device.setFileName(demoSong("tuman.wav"));
        device.open();
        ASSERT_EQ(device.length(), 2449);
        EXPECT_GE(test::playToTheEnd(device, 10s), 2200);
        EXPECT_EQ(device.position(), 2449);
    }

    // The sink is made once. A file sink writes here into a folder that is gone by the second
    // song: one made again for that song could not open its file.
    TEST(GstMediaDeviceSound, playsOneSongAfterAnotherIntoOneSink)
    {
        test::TempDir dir;
        std::filesystem::create_directory(dir.path("gone"));
        const std::string songs[] = { dir.write("a.wav", test::pcmWave(1, 8000, 16, 300)),
            dir.write("b.wav", test::pcmWave(2, 22050, 16, 400)) };
        GstMediaDevice device("filesink location=\"" + dir.path("gone/heard.raw") + "\"");
        for (const std::string& song : songs) {
            device.setFileName(song);
            device.open();
            std::filesystem::remove_all(dir.path("gone"));
            EXPECT_GE(test::playToTheEnd(device, 5s), 0) << song;
        }
        EXPECT_EQ(device.lastError(), "");
    }

    // The loudest sample of a stretch of the recording.
    int peakOf(const std::vector<int16_t>& samples, std::size_t from, std::size_t to)
    {
        int peak = 0;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    }

    // A quarter's loudness set before anything is open holds for the first song; set back to
    // full between songs, it holds for the next one.
    TEST(GstMediaDeviceSound, volumeScalesTheSoundAndHoldsAcrossSongs)
    {
        test::TempDir dir;
        const std::string song = dir.path("tone.wav");
        ASSERT_TRUE(test::made("sox -q -n -r 8000 -c 1 -b 16 '" + song + "' synth 0.5 sine 440 vol 0.8"));
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setVolume(0.25);
        EXPECT_EQ(device.volume(), 0.25);
        device.setFileName(song);
        device.open();
        ASSERT_GE(test::playToTheEnd(device, 5s), 0);
        const std::size_t firstSong = recording.samples().size();
        device.setVolume(7.0);
        EXPECT_EQ(device.volume(), 1.0) << "never louder than recorded";
        device.open();
        ASSERT_GE(test::playToTheEnd(device, 5s), 0);
        const std::vector<int16_t> samples = recording.samples();
        const int quiet = peakOf(samples, 400, firstSong - 400);
        const int full = peakOf(samples, firstSong + 400, samples.size() - 400);
        EXPECT_NEAR(full, 0.8 * 32767, 1500);
        EXPECT_NEAR(double(quiet) / full, 0.25, 0.03) << quiet << " against " << full;
    }

    // Half a second of PCM whose header claims 1 byte a second: six hours by the byte rate.
    TEST(GstMediaDeviceSound, measuresPcmByItsRateAndBlockSizeWhateverItsByteRateSays)
    {
        test::TempDir dir;
        std::string format = test::pcmFormat(1, 8000, 16);
        format.replace(8, 4, test::le32(1));
        GstMediaDevice device("fakesink sync=true");
        device.setFileName(dir.write("liar.wav",
            test::riff(test::chunk("fmt ", format)
                + test::chunk("data", test::pcmTone(1, 8000, 16, 4000)))));
        device.open();
        EXPECT_EQ(device.length(), 500);
        EXPECT_GE(test::playToTheEnd(device, 5s), 300);
        EXPECT_EQ(device.position(), 500);
    }

    // A chunk of nearly 4 GB before the data (sparse, so it costs no disc): the device seeks to
    // the data instead of reading through it.
    TEST(GstMediaDeviceSound, opensAFileWithAHugeChunkBeforeItsData)
    {
        test::TempDir dir;
        const uint32_t junkSize = 0xF0000000;
        const std::string file = dir.write("junk.wav",
            test::riff(test::chunk("fmt ", test::pcmFormat(1, 8000, 16))) + "JUNK"
                + test::le32(junkSize));
        std::filesystem::resize_file(file, std::filesystem::file_size(file) + junkSize);
        std::ofstream(file, std::ios::binary | std::ios::app)
            << test::chunk("data", test::pcmTone(1, 8000, 16, 2400));
        GstMediaDevice device("fakesink sync=true");
        device.setFileName(file);
        device.open();
        EXPECT_EQ(device.length(), 300);
        EXPECT_GE(test::playToTheEnd(device, 5s), 100);
        EXPECT_EQ(device.lastError(), "");
    }

    // The message outside the file's name is the program's own Russian, whatever GStreamer said.
    void expectRussianRefusal(GstMediaDevice& device, const std::string& file, const char* says)
    {
        device.setFileName(file);
        try {
            device.open();
            ADD_FAILURE() << file << " opened";
        } catch (const EMCIDeviceError& error) {
            std::string text = error.what();
            text.replace(text.find(file), file.size(), "");
            EXPECT_FALSE(std::regex_search(text, std::regex("[A-Za-z]{2,}"))) << error.what();
            EXPECT_THAT(error.what(), ::testing::HasSubstr(says));
        }
        EXPECT_FALSE(device.isOpen());
    }

    TEST(GstMediaDeviceSound, refusesWhatItCannotPlayInRussian)
    {
        test::TempDir dir;
        GstMediaDevice device("fakesink sync=true");
        // IMA ADPCM in blocks too small for any decoder.
        const std::string tiny = test::le16(0x11) + test::le16(1) + test::le32(8000)
            + test::le32(4000) + test::le16(16) + test::le16(4);
        expectRussianRefusal(device,
            dir.write("tiny.wav",
                test::riff(test::chunk("fmt ", tiny) + test::chunk("data", std::string(800, 'x')))),
            "Не удаётся воспроизвести файл «");
        // Windows Media Audio, which no decoder the device knows plays.
        const std::string wma = test::le16(0x0161) + test::le16(2) + test::le32(44100)
            + test::le32(16000) + test::le16(2973) + test::le16(16);
        expectRussianRefusal(device,
            dir.write("wma.wav",
                test::riff(test::chunk("fmt ", wma) + test::chunk("data", std::string(800, 'x')))),
            "не поддерживается: код формата 0x0161");
        const std::string fifo = dir.path("fifo.wav");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        expectRussianRefusal(device, fifo, "Не удаётся прочитать файл «");

        // A refused file leaves the device ready for the next.
        device.setFileName(dir.write("good.wav", test::pcmWave(1, 8000, 16, 200)));
        device.open();
        EXPECT_GE(test::playToTheEnd(device, 5s), 0);
    }

} // namespace
} // namespace vereskon
