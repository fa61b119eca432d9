// What the feed sends of a file whose reads come up short (the medium shrank or failed): the
// whole blocks that were read, with their times, and then the end, with no piece of a block.

#include "wave_feed_cursor.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    WaveHeader blocks(uint16_t tag, uint16_t blockAlign, uint32_t samplesPerBlock)
    {
        WaveHeader header;
        header.encoding = tag;
        header.channels = 2;
        header.sampleRate = 8000;
        header.blockAlign = blockAlign;
        header.samplesPerBlock = samplesPerBlock;
        header.dataSize = 100'000;
        return header;
    }

    TEST(WaveFeedCursor, sendsOnlyTheWholeBlocksOfAShortRead)
    {
        struct Case {
            const char* what;
            WaveHeader header;
            uint64_t got; // of the first piece
            uint64_t sent;
        };
        const Case cases[] = {
            { "PCM, a frame and a piece", blocks(kWaveFormatPcm, 4, 0), 4 * 1001 + 3, 4 * 1001 },
            { "PCM, less than a frame", blocks(kWaveFormatPcm, 4, 0), 3, 0 },
            { "ADPCM, blocks and a piece", blocks(kWaveFormatImaAdpcm, 256, 249), 256 * 3 + 255,
                256 * 3 },
        };
        for (const Case& read : cases) {
            WaveFeedCursor cursor(read.header);
            const FeedPiece asked = cursor.next();
            ASSERT_GT(asked.size, read.got) << read.what;
            const FeedPiece sent = cursor.took(asked, read.got);
            EXPECT_EQ(sent.size, read.sent) << read.what;
            if (sent.size) {
                EXPECT_TRUE(sent.timed && sent.discont) << read.what;
                EXPECT_EQ(sent.duration, cursor.timeline().timeAt(sent.size)) << read.what;
            }
            // The file ended there: nothing more is asked for until a seek.
            EXPECT_EQ(cursor.next().size, 0u) << read.what;
            cursor.seekTo(0, {});
            EXPECT_EQ(cursor.next().size, asked.size) << read.what;
        }
    }

} // namespace
} // namespace vereskon
