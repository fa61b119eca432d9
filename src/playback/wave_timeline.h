#pragma once

#include "wave_header.h"

#include <cstdint>

namespace vereskon {

// Where in a wave file's sound data a time lies, and back: the map the device streams and seeks
// by. Offsets count from the first byte of the data chunk; times are nanoseconds.
//
// Formats of fixed blocks (PCM and the like: one frame; ADPCM: a block of samplesPerBlock) map
// exactly, block by block. Compressed frames of any size (MPEG) map evenly between the first
// frame (time 0) and the data's end (the length): the feed finds the frame from there.
class WaveTimeline {
public:
    explicit WaveTimeline(const WaveHeader& header);

    // The offset of the block that holds the sound at ns; never past the data's end.
    uint64_t offsetAt(uint64_t ns) const;
    // The time of the sound at offset, which is a block's start.
    uint64_t timeAt(uint64_t offset) const;
    // Bytes of the block that offsets align to: one frame, one ADPCM block, or one byte.
    uint32_t blockSize() const { return blockSize_; }
    uint64_t dataSize() const { return dataSize_; }
    // True when timeAt is exact for every block, so each buffer can carry its own time.
    bool isExact() const { return exact_; }

private:
    uint64_t dataSize_;
    uint32_t blockSize_;
    uint64_t samplesPerBlock_ = 1;
    uint64_t rate_ = 1; // samples per second
    bool exact_;
    uint64_t origin_ = 0; // where time 0 lies, where the map is even
    uint64_t lengthNs_ = 0;
};

} // namespace vereskon
