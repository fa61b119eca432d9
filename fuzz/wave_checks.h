/*
 * Puts a header and the size of its file through require, raw fields first, then the cursor and
 * timeline built from them. Formats with fixed blocks are held to the frames their whole blocks
 * can carry, the others to a first frame inside the data and at least one frame found.
 */
#pragma once

// What the wave targets share: the property of a header that the reader accepts, that the feed
// can stream it (a length and a block layout that fit the file).

#include "fuzz_support.h"
#include "wave_feed_cursor.h"
#include "wave_header.h"

#include <cstdint>

namespace vereskon::fuzzing {

inline void requireUsableHeader(const WaveHeader& header, uint64_t fileSize)
{
    require(header.dataOffset + header.dataSize <= fileSize, "the sound lies inside the file");
    require(
        header.channels >= 1 && header.channels <= kMostChannels, "a channel count a card takes");
    require(header.sampleRate >= kLeastSampleRate && header.sampleRate <= kMostSampleRate,
        "a rate a card takes");
    // This comes before the division by blockAlign further down, which a zero would break.
    require(header.blockAlign > 0 && header.byteRate > 0, "an accepted format has no zero in it");
    const WaveFeedCursor cursor(header);
    const WaveTimeline& timeline = cursor.timeline();
    const uint64_t block = timeline.blockSize();
    require(block > 0 && cursor.readSize() >= block && cursor.readSize() % block == 0,
        "the feed reads whole blocks");
    if (header.hasFixedBlocks()) {
        // A samplesPerBlock of zero counts as one frame to a block. With 1003 data bytes and a
        // blockAlign of 4, that allows 250 frames; the 3 bytes left over carry none.
        const uint64_t perBlock = header.samplesPerBlock ? header.samplesPerBlock : 1;
        require(header.frameCount <= uint64_t { header.dataSize / header.blockAlign } * perBlock,
            "the length holds no more than the whole blocks");
        require(header.lengthNs() <= timeline.timeAt(timeline.dataSize()),
            "the length ends where the blocks do, or before");
    } else {
        require(header.firstFrame < header.dataSize, "the first frame lies in the data");
        require(header.frameCount > 0, "frames were found");
    }
    require(timeline.offsetAt(header.lengthNs()) <= header.dataSize, "the end lies in the data");
    require(header.lengthMs() >= 0, "the length is never negative");
}

} // namespace vereskon::fuzzing
