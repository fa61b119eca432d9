// MPEG audio inside wave files as ffmpeg writes it, at constant and variable bit rates, judged
// by what reaches the sink: the length is the sound's, a seek lands on the sound it names, and
// data that holds no frames is refused at once as damaged.

#include "gst_media_device.h"
#include "playback/device_waits.h"
#include "playback/recording.h"
#include "playback/wave_files.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;
    using ::testing::HasSubstr;

    constexpr int32_t kToneAt = 5000; // a tone of half a second in eight seconds of silence

    struct MpegSong {
        const char* name;
        const char* options; // ffmpeg's encoding options
        uint32_t byteRate; // written over the header's, or 0 to keep it
    };

    void PrintTo(const MpegSong& song, std::ostream* out)
    {
        *out << song.name;
    }

    // ffmpeg writes a byte rate of 0 for a variable bit rate; the last case claims ten times
    // the real one.
    const MpegSong kMpegSongs[] = {
        { "Constant22kHz", "-ar 22050 -c:a libmp3lame -b:a 32k", 0 },
        { "Constant44kHz", "-ar 44100 -c:a libmp3lame -b:a 128k", 0 },
        { "Variable", "-ar 44100 -c:a libmp3lame -q:a 4", 0 },
        { "WrongByteRate", "-ar 22050 -c:a libmp3lame -b:a 32k", 40000 },
        { "Layer2", "-ar 32000 -c:a mp2 -b:a 64k", 0 },
    };

    std::string readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    class MpegSongTest : public ::testing::TestWithParam<MpegSong> {
    protected:
        void SetUp() override
        {
            const std::string tone = dir.path("tone.wav");
            const std::string master = dir.path("master.wav");
            ASSERT_TRUE(test::made(
                "sox -q -n -r 44100 -c 1 -b 16 '" + tone + "' synth 0.5 sine 440 vol 0.5"));
            ASSERT_TRUE(test::made("sox -q '" + tone + "' '" + master + "' pad 5 2.5"));
            song = dir.path("song.wav");
            ASSERT_TRUE(test::made("ffmpeg -loglevel error -y -i '" + master + "' -ac 1 "
                + GetParam().options + " -f wav '" + song + "'"));
            if (GetParam().byteRate) {
                std::string bytes = readAll(song);
                bytes.replace(bytes.find("fmt ") + 16, 4, test::le32(GetParam().byteRate));
                std::ofstream(song, std::ios::binary | std::ios::trunc) << bytes;
            }
        }

        test::TempDir dir;
        std::string song;
    };

    // The length is what a fast sink receives, give or take the encoder's padding.
    TEST_P(MpegSongTest, playsWholeForTheLengthItShows)
    {
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setFileName(song);
        device.open();
        EXPECT_NEAR(device.length(), 8000, 120);
        ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
        EXPECT_NEAR(test::recordedMs(recording.samples()), device.length(), 60);
        EXPECT_EQ(device.position(), device.length());
        EXPECT_EQ(device.lastError(), "");
    }

    // Played from the start, the tone comes at some time (the encoder delays it a little);
    // after a seek to 300 ms before that time, it comes 300 ms after the seek, within a frame.
    TEST_P(MpegSongTest, aSeekLandsOnTheSoundItNamesWithinAFrame)
    {
        const test::Recording recording(dir.path("heard.raw"));
        GstMediaDevice device(recording.sink(false));
        device.setFileName(song);
        device.open();
        ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
        const int64_t toneFromStart = test::firstSoundMs(recording.samples());
        ASSERT_NEAR(toneFromStart, kToneAt, 80);

        for (const int64_t before : { 300, 1700 }) {
            const int64_t heardBefore = test::recordedMs(recording.samples());
            device.seek(static_cast<int32_t>(toneFromStart - before));
            ASSERT_GE(test::playToTheEnd(device, 10s), 0) << "never ended";
            std::vector<int16_t> heard = recording.samples();
            heard.erase(heard.begin(), heard.begin() + heardBefore * test::kRecordingRate / 1000);
            EXPECT_NEAR(test::firstSoundMs(heard), before, 15) << before;
        }
        EXPECT_EQ(device.lastError(), "");
    }

    INSTANTIATE_TEST_SUITE_P(Encodings, MpegSongTest, ::testing::ValuesIn(kMpegSongs),
        [](const ::testing::TestParamInfo<MpegSong>& param) { return param.param.name; });

    // 2 GB of data (sparse: it costs no disc) that holds no frame, or only noise, is refused as
    // damaged sound without a look at more than its start.
    TEST(GstMediaDeviceMpeg, refusesDataWithNoFrameAsDamagedSound)
    {
        test::TempDir dir;
        const std::string format = test::le16(0x55) + test::le16(1) + test::le32(22050)
            + test::le32(4000) + test::le16(1) + test::le16(0) + test::le16(0);
        std::mt19937 noise(7);
        std::string garbage(1 << 20, '\0');
        for (char& byte : garbage)
            byte = static_cast<char>(noise() & 0x7F); // no frame sync in it
        const std::string cases[] = { "zeros", "noise" };
        GstMediaDevice device("fakesink sync=false");
        for (const std::string& what : cases) {
            const std::string file = dir.path(what + ".wav");
            const uint32_t size = what == "zeros" ? 0x7FFFFFF0u : uint32_t(garbage.size());
            std::ofstream(file, std::ios::binary)
                << test::riff(test::chunk("fmt ", format)) << "data" << test::le32(size)
                << (what == "zeros" ? "" : garbage);
            if (what == "zeros")
                std::filesystem::resize_file(file, std::filesystem::file_size(file) + size);
            device.setFileName(file);
            try {
                device.open();
                ADD_FAILURE() << what << " opened";
            } catch (const EMCIDeviceError& error) {
                EXPECT_THAT(
                    error.what(), HasSubstr("Звуковые данные файла «" + file + "» повреждены"))
                    << what;
            }
            EXPECT_FALSE(device.isOpen());
        }
    }

} // namespace
} // namespace vereskon
