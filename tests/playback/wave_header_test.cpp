/*
 * Checks what readWaveHeader makes of wave files, which the tests build as byte strings, write
 * into a temporary folder and read back from disk. The bytes come from the chunk builders in
 * wave_files.h and from local helpers that lay out a format chunk or MPEG frames. Good files are
 * compared by header fields, with the length worked out from the sound's blocks, frames or bytes;
 * bad ones must throw a WaveHeaderError with the expected fault, mostly with a message to match.
 * One test needs no file: it fills a WaveHeader by hand to reach the length's upper limit.
 */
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
            // Each call overwrites the same file, so a test can read several headers in a row
            // through one folder.
            return readWaveHeader(dir.write("a.wav", bytes));
        }

        test::TempDir dir;
    };

    TEST_F(WaveHeaderTest, readsThePcmFormatAndWhereTheDataLies)
    {
        // 250 ms at 44,100 Hz are 11,025 frames of 4 bytes, so the data size below is 44,100 and
        // equals the sample rate by coincidence.
        const WaveHeader header = read(test::pcmWave(2, 44100, 16, 250));
        EXPECT_EQ(header.formatTag, kWaveFormatPcm);
        EXPECT_EQ(header.encoding, kWaveFormatPcm);
        EXPECT_EQ(header.channels, 2);
        EXPECT_EQ(header.sampleRate, 44100u);
        EXPECT_EQ(header.byteRate, 176400u);
        EXPECT_EQ(header.blockAlign, 4);
        EXPECT_EQ(header.bitsPerSample, 16);
        // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header.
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
        // The RIFF header, LIST (8 + 3 + 1 pad), the format chunk (8 + 16), junk (8 + 5 + 1 pad)
        // and the data chunk's own header make 70. A reader that missed a pad byte would look for
        // the next id one byte early.
        EXPECT_EQ(header.dataOffset, 12u + 12 + 24 + 14 + 8);
        EXPECT_EQ(header.dataSize, 4001u);
        EXPECT_EQ(header.lengthMs(), 500); // 500.125 ms, rounded down
    }

    TEST_F(WaveHeaderTest, cutsADataSizeLargerThanTheFileToWhatIsThere)
    {
        // The second value is the largest the size field can hold; added to the data's offset in
        // 32 bits it would wrap round and seem to fit inside the file.
        for (const uint32_t declared : { 100'000u, 0xFFFFFFFFu }) {
            const std::string bytes = riff(chunk("fmt ", pcmFormat(1, 8000, 8))
                + chunk("data", std::string(800, 'x'), declared));
            const WaveHeader header = read(bytes);
            EXPECT_EQ(header.dataSize, 800u) << declared;
            // 800 frames of one byte at 8,000 a second; the declared size has no part in it.
            EXPECT_EQ(header.lengthMs(), 100) << declared;
        }
    }

    TEST_F(WaveHeaderTest, acceptsAnExtensibleHeaderWithPcmInside)
    {
        const WaveHeader header = read(riff(chunk("fmt ", test::extensibleFormat(1, 22050, 16))
            + chunk("data", std::string(22050, '\0'))));
        // The outer tag stays in formatTag, while encoding takes the tag inside the sub-format
        // GUID; the two differ for an extensible header and agree for a plain one.
        EXPECT_EQ(header.formatTag, kWaveFormatExtensible);
        EXPECT_EQ(header.encoding, kWaveFormatPcm);
        EXPECT_EQ(header.bitsPerSample, 16);
        // 22,050 bytes are 11,025 frames of 2 bytes, half a second at 22,050 Hz.
        EXPECT_EQ(header.lengthMs(), 500);
    }

    // A format of fixed blocks lasts its whole blocks' samples, whatever its byte rate says
    // (ffmpeg writes 16,000 bytes a second for 11 kHz ADPCM); a "fact" count that ends inside
    // the last block trims its padding, and one that says otherwise is not the sound.
    TEST_F(WaveHeaderTest, measuresBlockFormatsByTheirBlocksNotTheirByteRate)
    {
        struct Case {
            const char* what;
            uint16_t tag;
            uint16_t blockAlign;
            std::string fact; // a fact chunk, or none
            uint64_t frames;
        };
        // A mono IMA block of 256 bytes holds 505 samples, so 20 blocks hold 10,100 and the last
        // one begins at 9,595: a count of 9,700 falls inside it and is believed, 99,999 and 0 are
        // not. An MS block holds 500, and a GSM block of 65 bytes holds 320.
        const Case cases[] = {
            { "IMA, no fact", kWaveFormatImaAdpcm, 256, "", 20 * 505 },
            { "IMA, fact in the last block", kWaveFormatImaAdpcm, 256, chunk("fact", le32(9700)),
                9700 },
            { "IMA, fact past the data", kWaveFormatImaAdpcm, 256, chunk("fact", le32(99999)),
                20 * 505 },
            { "IMA, fact of 0", kWaveFormatImaAdpcm, 256, chunk("fact", le32(0)), 20 * 505 },
            { "MS, fact of whole blocks", kWaveFormatMsAdpcm, 256, chunk("fact", le32(20 * 500)),
                20 * 500 },
            { "GSM", kWaveFormatGsm610, 65, "", 78 * 320 },
        };
        for (const Case& block : cases) {
            // These 16 bytes end without an extension, so no samples-per-block count is given and
            // the reader has to derive it from the tag, the channels and the block size.
            const std::string format = le16(block.tag) + le16(1) + le32(8000) + le32(16000)
                + le16(block.blockAlign) + le16(4);
            const std::string data(5120 + 7, 'x'); // 20 blocks of 256 or 78 of 65, and a piece
            const WaveHeader header
                = read(riff(chunk("fmt ", format) + block.fact + chunk("data", data)));
            EXPECT_EQ(header.frameCount, block.frames) << block.what;
            EXPECT_EQ(header.lengthMs(), block.frames * 1000 / 8000) << block.what;
            // Nanoseconds keep what the milliseconds round away: 10,100 frames are 1,262 ms but
            // 1,262,500,000 ns.
            EXPECT_EQ(header.lengthNs(), block.frames * 1'000'000'000 / 8000) << block.what;
        }
    }

    // An MS ADPCM block of 32,774 bytes holds 65,536 samples, one more than a 16-bit count
    // holds; with no byte rate and no count in the header, the length still follows.
    TEST_F(WaveHeaderTest, measuresBlocksTooLargeForTheHeadersOwnCount)
    {
        // The block's samples are (32774 - 7) x 2 + 2 = 65,536, which would become 0 if kept in 16
        // bits. The byte rate is 0 here, so the reader must also supply one of its own.
        const std::string format
            = le16(kWaveFormatMsAdpcm) + le16(1) + le32(8000) + le32(0) + le16(32774) + le16(4);
        const WaveHeader header
            = read(riff(chunk("fmt ", format) + chunk("data", std::string(2 * 32774, 'x'))));
        EXPECT_EQ(header.samplesPerBlock, 65536u);
        EXPECT_GT(header.byteRate, 0u);
        // Two blocks are 131,072 samples, 16,384 ms at 8,000 Hz.
        EXPECT_EQ(header.lengthMs(), 2 * 65536 * 1000 / 8000);
    }

    // MPEG-1 layer 3 frames of 128 kbit/s at 44.1 kHz: 417 bytes (418 padded), 1,152 samples.
    std::string mpegFrames(int count)
    {
        std::string frames;
        for (int i = 0; i < count; ++i) {
            // 128 kbit/s comes to about 417.96 bytes a frame, so some frames carry an extra byte.
            // The third header byte announces it (0x92 instead of 0x90) and the filler grows with
            // it: 4 + 414 = 418. If the two disagreed, a reader stepping from frame to frame would
            // miss the next header.
            const bool padded = i % 3 == 2;
            frames += std::string("\xFF\xFB", 2) + (padded ? '\x92' : '\x90') + '\x00';
            // The filler holds no 0xFF, so no frame header can seem to begin inside a frame.
            frames += std::string(padded ? 414 : 413, '\x55');
        }
        return frames;
    }

    std::string mpegWave(uint32_t byteRate, const std::string& extra, const std::string& data)
    {
        // The last field is an extension size of 0. The block size of 1 and the 0 bits a sample
        // tell nothing of the frames, so the length cannot be derived from them as it is for PCM.
        const std::string format = le16(kWaveFormatMpegLayer3) + le16(1) + le32(44100)
            + le32(byteRate) + le16(1) + le16(0) + le16(0);
        return riff(chunk("fmt ", format) + extra + chunk("data", data));
    }

    // MPEG is measured by its frames: the "fact" count where there is one, else the frames
    // themselves, whatever the byte rate says (0 for a variable bit rate).
    TEST_F(WaveHeaderTest, measuresMpegByItsFramesNotItsByteRate)
    {
        struct Case {
            const char* what;
            uint32_t byteRate;
            std::string extra;
            std::string data;
            uint64_t firstFrame;
            uint64_t frames;
        };
        // 100 frames are 115,200 samples, 2,612 ms. The fact count takes precedence although it is
        // 500 samples short of the frames. In the last case the run of 0xFF bytes matches a
        // frame's sync bits without forming a valid header, and the count must go on with the ten
        // frames behind it.
        const Case cases[] = {
            { "no byte rate", 0, "", mpegFrames(100), 0, 100 * 1152 },
            { "a wrong byte rate", 1, "", mpegFrames(100), 0, 100 * 1152 },
            { "a fact count", 16000, chunk("fact", le32(100 * 1152 - 500)), mpegFrames(100), 0,
                100 * 1152 - 500 },
            { "junk before the first frame", 0, "", std::string(3000, '\0') + mpegFrames(10), 3000,
                10 * 1152 },
            { "a damaged frame", 0, "", mpegFrames(10) + std::string(500, '\xFF') + mpegFrames(10),
                0, 20 * 1152 },
        };
        for (const Case& mpeg : cases) {
            const WaveHeader header = read(mpegWave(mpeg.byteRate, mpeg.extra, mpeg.data));
            // The offset of the first frame within the data, not within the file: 3,000 for the
            // case with 3,000 bytes of junk.
            EXPECT_EQ(header.firstFrame, mpeg.firstFrame) << mpeg.what;
            EXPECT_EQ(header.frameCount, mpeg.frames) << mpeg.what;
            EXPECT_EQ(header.lengthMs(), mpeg.frames * 1000 / 44100) << mpeg.what;
            // Holds for the files that declare 0 as well, so code that divides by the byte rate
            // gets a usable number.
            EXPECT_GT(header.byteRate, 0u) << mpeg.what;
        }
    }

    // Data with no frame near its start is refused at once, however large it is: the search
    // reads a bounded prefix.
    TEST_F(WaveHeaderTest, refusesMpegDataWithNoFrameNearItsStart)
    {
        // The second string does hold ten good frames, but they begin 100,000 bytes in, past the
        // prefix that is searched, so it is refused like the first.
        const std::string cases[] = { std::string(100'000, '\0'),
            std::string(100'000, '\0') + mpegFrames(10), "\xFF\xFB\x90\x00 and no more" };
        for (const std::string& data : cases) {
            try {
                read(mpegWave(16000, "", data));
                ADD_FAILURE() << data.size() << " bytes accepted";
            } catch (const WaveHeaderError& error) {
                // DamagedSound sets a fault in the data apart from Damaged, the fault of a bad
                // header; the message likewise speaks of the file's sound data.
                EXPECT_EQ(error.fault(), WaveFault::DamagedSound) << data.size();
                EXPECT_THAT(error.what(), ::testing::HasSubstr("Звуковые данные файла «"));
            }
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
        // The tags are PCM, floating point, A-law and mu-law. With two channels their blocks are
        // 4, 8, 2 and 2 bytes, and 4,000 blocks at 8,000 a second last 500 ms in each case.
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
        // Where extra is given, its first number is the extension's size in bytes and the second
        // is the count of samples. For stereo MS the layout leads to the same count: (256 - 14) x
        // 2 / 2 + 2 = 244.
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
        header.encoding = kWaveFormatImaAdpcm;
        header.sampleRate = 1000;
        // Nearly 2^48 frames at 1,000 a second are as many milliseconds, far past the
        // 2,147,483,647 that the result can hold, so the length must be worked out in 64 bits and
        // capped before it is narrowed.
        header.frameCount = uint64_t { 0xFFFFFFFF } * 65536;
        EXPECT_EQ(header.lengthMs(), 2147483647);
        header.encoding = kWaveFormatMpegLayer3;
        // With no frame count the length comes from the data size and the byte rate: 4,294,967,295
        // bytes at 1 byte a second are that many seconds, again past the cap.
        header.frameCount = 0;
        header.byteRate = 1;
        header.dataSize = 0xFFFFFFFF;
        EXPECT_EQ(header.lengthMs(), 2147483647);
        // With neither a frame count nor a byte rate the length is 0, and nothing is divided by
        // zero.
        header.byteRate = 0;
        EXPECT_EQ(header.lengthMs(), 0);
    }

    // Samples of fewer bits than their container (12 bits in 16, 20 in 24) fill its upper
    // bits, and play as the container's samples.
    TEST_F(WaveHeaderTest, acceptsPcmSamplesNarrowerThanTheirContainer)
    {
        for (const uint16_t bits : { 4, 12, 20 }) {
            // Rounds up to whole bytes: 4 bits go into 8, 12 into 16 and 20 into 24. For two
            // channels container / 4 is then the block size in bytes: 2, 4 and 6.
            const uint16_t container = (bits + 7) / 8 * 8;
            const std::string format = le16(1) + le16(2) + le32(8000) + le32(8000u * container / 4)
                + le16(container / 4) + le16(bits);
            const WaveHeader header
                = read(riff(chunk("fmt ", format) + chunk("data", std::string(800, '\0'))));
            EXPECT_EQ(header.containerBits(), container) << bits;
            // The division by the block size comes first because a piece of a frame does not
            // count: for 20 bits, 800 / 6 gives 133 whole frames, which last 16 ms.
            EXPECT_EQ(header.lengthMs(), 800 / (container / 4) * 1000 / 8000) << bits;
        }
    }

    // What sound hardware takes, 1,000 to 384,000 samples a second and 1 to 8 channels, is
    // played; anything past it is a damaged header, in every format.
    TEST_F(WaveHeaderTest, refusesRatesAndChannelsThatNoSoundCardTakes)
    {
        struct Case {
            uint32_t rate;
            uint16_t channels;
            bool plays;
        };
        // Both ends of each range are tried with the nearest value outside: 1,000 and 999, 384,000
        // and 384,001, 8 channels and 9. The rates 0x7FFFFFFF and 0x80000000 lie on either side of
        // the sign bit, where a signed comparison would take the second for a negative number.
        const Case cases[] = { { 1000, 1, true }, { 384000, 8, true }, { 999, 1, false },
            { 1, 1, false }, { 384001, 2, false }, { 0x7FFFFFFF, 2, false },
            { 0x80000000, 2, false }, { 44100, 9, false }, { 44100, 0xFFFF, false } };
        for (const Case& limit : cases) {
            for (const uint16_t tag : { kWaveFormatPcm, kWaveFormatImaAdpcm }) {
                // A 16-bit PCM frame takes 2 bytes a channel. The 1,024 bytes of an IMA block
                // leave room for sound after the 4-byte heads of 8 channels, so the widest
                // playable case is not refused for its block size.
                const uint16_t blockAlign = tag == kWaveFormatPcm ? 2 * limit.channels : 1024;
                const std::string format = le16(tag) + le16(limit.channels) + le32(limit.rate)
                    + le32(0) + le16(blockAlign) + le16(tag == kWaveFormatPcm ? 16 : 4);
                const std::string path = dir.write(
                    "a.wav", riff(chunk("fmt ", format) + chunk("data", std::string(4096, '\0'))));
                const std::string what = std::to_string(limit.rate) + " Hz, "
                    + std::to_string(limit.channels) + " channels, tag " + std::to_string(tag);
                if (limit.plays) {
                    EXPECT_NO_THROW(readWaveHeader(path)) << what;
                    continue;
                }
                try {
                    readWaveHeader(path);
                    ADD_FAILURE() << what << " accepted";
                } catch (const WaveHeaderError& error) {
                    EXPECT_EQ(error.fault(), WaveFault::Damaged) << what;
                    // The message speaks of the file's header, where the one for DamagedSound
                    // speaks of its sound data.
                    EXPECT_THAT(error.what(), ::testing::HasSubstr("Заголовок файла «")) << what;
                }
            }
        }
    }

    TEST_F(WaveHeaderTest, readsTheChannelMaskOfAnExtensibleHeader)
    {
        std::string format = test::extensibleFormat(4, 8000, 16);
        // The mask lies at byte 20, after the 16 bytes of the plain format, the extension's size
        // and the valid bits. 0x107 has four bits set, one for each of the four channels, and
        // differs from the 0x3 that extensibleFormat writes, so a default cannot pass for the
        // value read.
        format.replace(20, 4, le32(0x107));
        const WaveHeader header
            = read(riff(chunk("fmt ", format) + chunk("data", std::string(800, '\0'))));
        EXPECT_EQ(header.channelMask, 0x107u);
        // A plain PCM header has no mask field, which reads as 0.
        EXPECT_EQ(read(test::pcmWave(2, 8000, 16, 100)).channelMask, 0u);
    }

    struct BadFile {
        const char* what;
        std::string bytes;
        WaveFault fault;
    };

    std::string formatWith(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t blockAlign)
    {
        // The byte rate agrees with the block size given, so a case built with this is refused for
        // its tag, channels, bits or block size and not for a contradictory byte rate.
        return le16(tag) + le16(channels) + le32(8000) + le32(8000u * blockAlign) + le16(blockAlign)
            + le16(bits);
    }

    // A file that ends while a header or chunk is still expected is Truncated; one whose parts
    // contradict each other is Damaged; a consistent format that cannot be played is Unsupported.
    // So 40-bit PCM in 5-byte blocks is Unsupported, but 12-bit stereo in 3 bytes is Damaged,
    // since two 16-bit containers need 4. The overflowing rate gives 0x80000000 x 4, which is 0 in
    // 32 bits, and the ADPCM block of 8 bytes is used up by the two channels' 4-byte heads.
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
        { "40-bit PCM", riff(chunk("fmt ", formatWith(1, 1, 40, 5)) + chunk("data", "ab")),
            WaveFault::Unsupported },
        { "12-bit PCM packed in 3 bytes for two channels",
            riff(chunk("fmt ", formatWith(1, 2, 12, 3)) + chunk("data", "ab")),
            WaveFault::Damaged },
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
                // The path stands between the quotation marks exactly as it was passed in, folder
                // included.
                EXPECT_THAT(error.what(), ::testing::HasSubstr("«" + path + "»")) << bad.what;
            }
        }
    }

    TEST_F(WaveHeaderTest, refusesAMissingFileAndAFolder)
    {
        // The name has a space and Cyrillic letters, which must come through into the message
        // unchanged.
        const std::string missing = dir.path("нет такого.wav");
        try {
            readWaveHeader(missing);
            ADD_FAILURE() << "no error";
        } catch (const WaveHeaderError& error) {
            EXPECT_EQ(error.fault(), WaveFault::Missing);
            EXPECT_EQ(error.what(), "Файл «" + missing + "» не найден");
        }
        // The name ends like a sound file's, so the refusal has to come from what the path is, not
        // from its extension.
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
        // Stops the test if the FIFO could not be made; otherwise the path would be missing and
        // the reader would fail for another reason. A reader that did wait would hang here rather
        // than report a failure.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        try {
            readWaveHeader(fifo);
            ADD_FAILURE() << "no error";
        } catch (const WaveHeaderError& error) {
            // Unreadable, unlike the folder above, which counts as NotWave.
            EXPECT_EQ(error.fault(), WaveFault::Unreadable);
            EXPECT_EQ(error.what(), "Не удаётся прочитать файл «" + fifo + "»");
        }
    }

} // namespace
} // namespace vereskon
