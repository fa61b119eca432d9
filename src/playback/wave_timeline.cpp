/*
 * Turns times into byte offsets and back in integer arithmetic that rounds down. The constructor
 * picks one of two maps, counted blocks or plain proportion, and both conversions branch on that
 * choice.
 */
#include "wave_timeline.h"

#include <algorithm>

namespace vereskon {

namespace {

    constexpr uint64_t kNanosPerSecond = 1'000'000'000;

    // a * b / c without overflow for the sizes a wave file can hold (a < 2^33, b < 2^32).
    uint64_t scaled(uint64_t a, uint64_t b, uint64_t c)
    {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / c);
    }

} // namespace

WaveTimeline::WaveTimeline(const WaveHeader& header)
    : dataSize_(header.dataSize)
    , exact_(header.hasFixedBlocks())
{
    if (!exact_) {
        blockSize_ = 1;
        origin_ = std::min<uint64_t>(header.firstFrame, dataSize_);
        lengthNs_ = header.lengthNs();
        return;
    }
    // The floors of 1 keep the divisions below defined; PCM, whose samplesPerBlock is 0, counts
    // one sample per block.
    blockSize_ = std::max<uint16_t>(header.blockAlign, 1);
    samplesPerBlock_ = std::max<uint32_t>(header.samplesPerBlock, 1);
    rate_ = std::max<uint32_t>(header.sampleRate, 1);
}

uint64_t WaveTimeline::offsetAt(uint64_t ns) const
{
    if (!exact_) {
        const uint64_t span = dataSize_ - origin_;
        if (lengthNs_ == 0)
            return origin_;
        return origin_ + (ns >= lengthNs_ ? span : scaled(ns, span, lengthNs_));
    }
    // At 22050 Hz with 505 samples per block, one second is sample 22050, inside block 43.
    const uint64_t block = scaled(ns, rate_, kNanosPerSecond) / samplesPerBlock_;
    return std::min(block, dataSize_ / blockSize_) * blockSize_;
}

uint64_t WaveTimeline::timeAt(uint64_t offset) const
{
    if (!exact_) {
        const uint64_t span = dataSize_ - origin_;
        // An empty span would otherwise be a zero divisor.
        if (offset <= origin_ || span == 0)
            return 0;
        return scaled(std::min(offset - origin_, span), lengthNs_, span);
    }
    // Dividing first drops any offset within the block.
    return scaled(offset / blockSize_ * samplesPerBlock_, kNanosPerSecond, rate_);
}

} // namespace vereskon
