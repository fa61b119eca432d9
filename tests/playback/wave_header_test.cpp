#include "playback/wave_files.h"
#include "wave_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vereskon {
namespace {

    using test::chunk;
    using test::le16;
    using test::le32;
    using test::pcmFormat;
    using test::riff;

    class WaveHeaderTest : public ::testing::Test {
    protected:
        WaveHeader read(const std::string& bytes)
        {
            return readWaveHeader(dir.write("a.wav", bytes));
        }

        test::TempDir dir;
    };

    TEST_F(WaveHeaderTest, readsThePcmFormatAndWhereTheDataLies)
    {
        const WaveHeader header = read(test::pcmWave(2, 44100, 16, 250));
        EXPECT_EQ(header.formatTag, kWaveFormatPcm);
        EXPECT_EQ(header.encoding, kWaveFormatPcm);
        EXPECT_EQ(header.channels, 2);
        EXPECT_EQ(header.sampleRate, 44100u);
        EXPECT_EQ(header.byteRate, 176400u);
        EXPECT_EQ(header.blockAlign, 4);
        EXPECT_EQ(header.bitsPerSample, 16);
        EXPECT_EQ(header.dataOffset, 44u);
        EXPECT_EQ(header.dataSize, 44100u);
        EXPECT_EQ(header.lengthMs(), 250);
    }

    TEST_F(WaveHeaderTest, skipsUnknownAndOddSizedChunksWithTheirPadByte)
    {
        // An odd-sized chunk is followed by a pad byte that its size does not count.
        const std::string bytes = riff(chunk("LIST", "abc") + chunk("fmt ", pcmFormat(1, 8000, 8))
            + chunk("junk", "xyzzy") + chunk("data", std::string(4001, '\x80'))
            + chunk("id3 ", "t"));
        const WaveHeader header = read(bytes);
        EXPECT_EQ(header.dataOffset, 12u + 12 + 24 + 14 + 8);
        EXPECT_EQ(header.dataSize, 4001u);
        EXPECT_EQ(header.lengthMs(), 500); // 500.125 ms, rounded down
    }

    TEST_F(WaveHeaderTest, cutsADataSizeLargerThanTheFileToWhatIsThere)
    {
        for (const uint32_t declared : { 100'000u, 0xFFFFFFFFu }) {
            const std::string bytes = riff(chunk("fmt ", pcmFormat(1, 8000, 8))
                + chunk("data", std::string(800, 'x'), declared));
            const WaveHeader header = read(bytes);
            EXPECT_EQ(header.dataSize, 800u) << declared;
            EXPECT_EQ(header.lengthMs(), 100) << declared;
        }
    }

    TEST_F(WaveHeaderTest, acceptsAnExtensibleHeaderWithPcmInside)
    {
        const WaveHeader header = read(riff(chunk("fmt ", test::extensibleFormat(1, 22050, 16))
            + chunk("data", std::string(22050, '\0'))));
        EXPECT_EQ(header.formatTag, kWaveFormatExtensible);
        EXPECT_EQ(header.encoding, kWaveFormatPcm);
        EXPECT_EQ(header.bitsPerSample, 16);
        EXPECT_EQ(header.lengthMs(), 500);
    }

    // Compressed formats are measured like PCM: the data size over the declared byte rate.
    TEST_F(WaveHeaderTest, measuresCompressedFormatsByTheirByteRate)
    {
        for (const uint16_t tag :
            { kWaveFormatImaAdpcm, kWaveFormatMsAdpcm, kWaveFormatMpegLayer3 }) {
            const std::string format
                = le16(tag) + le16(1) + le32(22050) + le32(3000) + le16(256) + le16(4) + le16(0);
            const WaveHeader header = read(riff(chunk("fmt ", format) + chunk("fact", le32(1))
                + chunk("data", std::string(1000, 'x'))));
            EXPECT_EQ(header.encoding, tag);
            EXPECT_EQ(header.lengthMs(), 333) << tag; // 333.33 ms, rounded down
        }
    }

    // The byte rate of a format of fixed-size frames follows from its rate and block size; a
    // header that says otherwise (here: 1 byte a second, which would make half a second of
    // sound six hours long) is corrected, and the length follows the sound.
    TEST_F(WaveHeaderTest, takesTheByteRateOfFixedFramesFromTheRateAndTheBlockSize)
    {
        struct Case {
            uint16_t tag;
            uint16_t bits;
        };
        for (const Case format : { Case { 1, 16 }, Case { 3, 32 }, Case { 6, 8 }, Case { 7, 8 } }) {
            const uint16_t blockAlign = 2 * format.bits / 8;
            const std::string fmt = le16(format.tag) + le16(2) + le32(8000) + le32(1)
                + le16(blockAlign) + le16(format.bits);
            const WaveHeader header = read(
                riff(chunk("fmt ", fmt) + chunk("data", std::string(4000u * blockAlign, '\0'))));
            EXPECT_EQ(header.byteRate, 8000u * blockAlign) << format.tag;
            EXPECT_EQ(header.lengthMs(), 500) << format.tag;
        }
    }

    // The samples of an ADPCM block come from the header's own count where it gives one, else
    // from the block's layout.
    TEST_F(WaveHeaderTest, findsTheSamplesOfAnAdpcmBlock)
    {
        struct Case {
            uint16_t tag;
            uint16_t channels;
            std::string extra;
            uint16_t samples;
        };
        const Case cases[] = {
            { kWaveFormatImaAdpcm, 1, le16(2) + le16(505), 505 },
            { kWaveFormatImaAdpcm, 1, "", 505 }, // (256 - 4) x 2 + 1
            { kWaveFormatImaAdpcm, 2, "", 249 }, // (256 - 8) x 2 / 2 + 1
            { kWaveFormatMsAdpcm, 1, "", 500 }, // (256 - 7) x 2 + 2
            { kWaveFormatMsAdpcm, 2, le16(2) + le16(244), 244 },
        };
        for (const Case& adpcm : cases) {
            const std::string fmt = le16(adpcm.tag) + le16(adpcm.channels) + le32(22050)
                + le32(11100) + le16(256) + le16(4) + adpcm.extra;
            const WaveHeader header
                = read(riff(chunk("fmt ", fmt) + chunk("data", std::string(512, '\0'))));
            EXPECT_EQ(header.samplesPerBlock, adpcm.samples) << adpcm.tag << " " << adpcm.channels;
        }
    }

    TEST(WaveHeaderLength, isCappedAtTheLargest32BitValue)
    {
        WaveHeader header;
        header.byteRate = 1;
        header.dataSize = 0xFFFFFFFF;
        EXPECT_EQ(header.lengthMs(), 2147483647);
        header.byteRate = 0;
        EXPECT_EQ(header.lengthMs(), 0);
    }

    struct BadFile {
        const char* what;
        std::string bytes;
        WaveFault fault;
    };

    std::string formatWith(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t blockAlign)
    {
        return le16(tag) + le16(channels) + le32(8000) + le32(8000u * blockAlign) + le16(blockAlign)
            + le16(bits);
    }

    const BadFile kBadFiles[] = {
        { "empty", "", WaveFault::Empty },
        { "text", "hello, world\n", WaveFault::NotWave },
        { "short text", "hi", WaveFault::NotWave },
        { "another RIFF type", "RIFF" + le32(4) + "AVI ", WaveFault::NotWave },
        { "cut in the RIFF header", "RIFF" + le32(100), WaveFault::Truncated },
        { "no chunks", riff(""), WaveFault::Truncated },
        { "cut in the format chunk", riff("fmt " + le32(16) + "\x01\x00\x01\x00"),
            WaveFault::Truncated },
        { "no data chunk", riff(chunk("fmt ", pcmFormat(1, 8000, 8))), WaveFault::Truncated },
        { "cut in the data chunk header", riff(chunk("fmt ", pcmFormat(1, 8000, 8)) + "dat"),
            WaveFault::Truncated },
        { "no format chunk", riff(chunk("data", "abcd")), WaveFault::Damaged },
        { "short format chunk", riff(chunk("fmt ", std::string(14, '\x01')) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "no channels", riff(chunk("fmt ", formatWith(1, 0, 8, 1)) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "block size against the format",
            riff(chunk("fmt ", formatWith(1, 2, 16, 2)) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "short extensible format",
            riff(chunk("fmt ", formatWith(0xFFFE, 1, 16, 2)) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "12-bit PCM", riff(chunk("fmt ", formatWith(1, 1, 12, 2)) + chunk("data", "ab")),
            WaveFault::Unsupported },
        { "Windows Media Audio",
            riff(chunk("fmt ", formatWith(0x161, 1, 16, 2)) + chunk("data", "ab")),
            WaveFault::Unsupported },
        { "extensible Windows Media Audio",
            riff(chunk("fmt ", test::extensibleFormat(1, 8000, 16, 0x161)) + chunk("data", "abcd")),
            WaveFault::Unsupported },
        { "stereo GSM 6.10", riff(chunk("fmt ", formatWith(0x31, 2, 0, 65)) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "a rate whose byte rate overflows",
            riff(chunk("fmt ", le16(1) + le16(2) + le32(0x80000000u) + le32(0) + le16(4) + le16(16))
                + chunk("data", "abcd")),
            WaveFault::Damaged },
        { "ADPCM with no byte rate at one sample a second",
            riff(chunk("fmt ", le16(0x11) + le16(1) + le32(1) + le32(0) + le16(256) + le16(4))
                + chunk("data", "ab")),
            WaveFault::Damaged },
        { "16-bit A-law", riff(chunk("fmt ", formatWith(6, 1, 16, 2)) + chunk("data", "ab")),
            WaveFault::Damaged },
        { "ADPCM block no larger than its head",
            riff(chunk("fmt ", formatWith(0x11, 2, 4, 8)) + chunk("data", "ab")),
            WaveFault::Damaged },
    };

    TEST_F(WaveHeaderTest, refusesBadFilesWithAMessageThatNamesTheFile)
    {
        for (const BadFile& bad : kBadFiles) {
            const std::string path = dir.write("bad.wav", bad.bytes);
            try {
                readWaveHeader(path);
                ADD_FAILURE() << bad.what << ": no error";
            } catch (const WaveHeaderError& error) {
                EXPECT_EQ(error.fault(), bad.fault) << bad.what << ": " << error.what();
                EXPECT_THAT(error.what(), ::testing::HasSubstr("«" + path + "»")) << bad.what;
            }
        }
    }

    TEST_F(WaveHeaderTest, refusesAMissingFileAndAFolder)
    {
        const std::string missing = dir.path("нет такого.wav");
        try {
            readWaveHeader(missing);
            ADD_FAILURE() << "no error";
        } catch (const WaveHeaderError& error) {
            EXPECT_EQ(error.fault(), WaveFault::Missing);
            EXPECT_EQ(error.what(), "Файл «" + missing + "» не найден");
        }
        std::filesystem::create_directory(dir.path("folder.wav"));
        try {
            readWaveHeader(dir.path("folder.wav"));
            ADD_FAILURE() << "no error";
        } catch (const WaveHeaderError& error) {
            EXPECT_EQ(error.fault(), WaveFault::NotWave);
        }
    }

    // Opening a FIFO for reading waits for a writer that never comes; it is no sound file.
    TEST_F(WaveHeaderTest, refusesAFifoWithoutWaitingForIt)
    {
        const std::string fifo = dir.path("song.wav");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        try {
            readWaveHeader(fifo);
            ADD_FAILURE() << "no error";
        } catch (const WaveHeaderError& error) {
            EXPECT_EQ(error.fault(), WaveFault::Unreadable);
            EXPECT_EQ(error.what(), "Не удаётся прочитать файл «" + fifo + "»");
        }
    }

} // namespace
} // namespace vereskon
