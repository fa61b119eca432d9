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
        blockSize_ = 1; // the decoder looks for the next frame itself
        samplesPerBlock_ = 0;
        rate_ = std::max<uint32_t>(header.byteRate, 1);
        return;
    }
    blockSize_ = header.blockAlign;
    samplesPerBlock_ = header.samplesPerBlock ? header.samplesPerBlock : 1;
    rate_ = header.sampleRate;
}

uint64_t WaveTimeline::offsetAt(uint64_t ns) const
{
    const uint64_t units = samplesPerBlock_ ? scaled(ns, rate_, kNanosPerSecond) / samplesPerBlock_
                                            : scaled(ns, rate_, kNanosPerSecond) / blockSize_;
    const uint64_t lastBlock = dataSize_ / blockSize_;
    return std::min(units, lastBlock) * blockSize_;
}

uint64_t WaveTimeline::timeAt(uint64_t offset) const
{
    if (!samplesPerBlock_)
        return scaled(offset, kNanosPerSecond, rate_);
    return scaled(offset / blockSize_ * samplesPerBlock_, kNanosPerSecond, rate_);
}

} // namespace vereskon
