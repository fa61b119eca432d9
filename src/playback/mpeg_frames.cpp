#include "mpeg_frames.h"

#include <algorithm>
#include <vector>

namespace vereskon {

namespace {

    // Kilobits a second by bitrate index, for MPEG-1 layers 1, 2, 3 and MPEG-2/2.5 layer 1 and
    // layers 2 and 3; index 0 is free format, 15 is not allowed.
    constexpr uint16_t kBitrates[5][15] = {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
    };
    constexpr uint32_t kMpeg1Rates[3] = { 44100, 48000, 32000 };

    // The largest frame: layer 1 at 448 kbit/s and 32 kHz holds 1,680 bytes, layer 2 at
    // 384 kbit/s and 32 kHz 1,728, MPEG-2 layers 2 and 3 at 160 kbit/s and 8 kHz 2,880.
    constexpr std::size_t kLargestFrame = 2881;
    constexpr std::size_t kReadBlock = 64 * 1024;
    // How far past damage a walk looks for the next frame.
    constexpr uint64_t kResync = 4 * kLargestFrame;
    // How many frames lie between two marks of an index.
    constexpr uint64_t kMarkEvery = 32;

    bool sameStream(const MpegFrame& a, const MpegFrame& b)
    {
        return a.version == b.version && a.rate == b.rate;
    }

} // namespace

std::optional<MpegFrame> mpegFrameAt(const unsigned char* p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned version = (p[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const unsigned layerBits = (p[1] >> 1) & 3; // 1: layer 3, 2: layer 2, 3: layer 1
    const unsigned bitrateIndex = p[2] >> 4;
    const unsigned rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3
        || (p[3] & 3) == 2)
        return std::nullopt;
    const unsigned layer = 4 - layerBits;
    const bool mpeg1 = version == 3;
    const unsigned table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const uint32_t bitrate = kBitrates[table][bitrateIndex] * 1000u;
    const uint32_t rate = kMpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const uint32_t padding = (p[2] >> 1) & 1;
    MpegFrame frame;
    frame.rate = rate;
    frame.version = p[1] & 0x1E;
    if (layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * bitrate / rate + padding) * 4;
    } else {
        frame.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        frame.bytes = frame.samples / 8 * bitrate / rate + padding;
    }
    return frame;
}

std::optional<uint64_t> findMpegFrame(const ReadAt& read, uint64_t from, uint64_t to, uint64_t end)
{
    to = std::min(to, end);
    if (from >= to)
        return std::nullopt;
    // The window and one frame past it, so that a frame near its end can be confirmed.
    const uint64_t last = std::min<uint64_t>(to + kLargestFrame + 4, end);
    std::vector<unsigned char> bytes(last - from);
    bytes.resize(read(from, bytes.data(), bytes.size()));
    for (std::size_t i = 0; i + 4 <= bytes.size() && from + i < to; ++i) {
        const std::optional<MpegFrame> frame = mpegFrameAt(&bytes[i]);
        if (!frame)
            continue;
        const std::size_t next = i + frame->bytes;
        if (from + next == end)
            return from + i;
        if (next + 4 > bytes.size())
            continue;
        const std::optional<MpegFrame> following = mpegFrameAt(&bytes[next]);
        if (following && sameStream(*frame, *following))
            return from + i;
    }
    return std::nullopt;
}

MpegIndex::MpegIndex(uint64_t first, uint64_t end)
    : end_(end)
    , marks_ { Frame { first, 0 } }
    , next_ { first, 0 }
{
}

bool MpegIndex::step(const ReadAt& read, const unsigned char* header)
{
    const std::optional<MpegFrame> frame = mpegFrameAt(header);
    if (!frame || (kind_ && !sameStream(*frame, *kind_))) {
        // Damage: the sound goes on at the next frame that a frame follows, if it is near.
        const std::optional<uint64_t> next
            = findMpegFrame(read, next_.offset + 1, next_.offset + kResync, end_);
        if (!next)
            return false;
        next_.offset = *next;
        return true;
    }
    kind_ = frame;
    next_.offset += frame->bytes;
    next_.samples += frame->samples;
    if (++frames_ % kMarkEvery == 0)
        marks_.push_back(next_);
    return true;
}

void MpegIndex::extendTo(const ReadAt& read, uint64_t until, uint64_t budget)
{
    std::vector<unsigned char> block;
    uint64_t blockStart = 0;
    const uint64_t start = next_.offset;
    until = std::min(until, end_);
    while (!complete_ && next_.offset < until) {
        if (next_.offset + 4 > end_) {
            complete_ = true;
            break;
        }
        if (block.empty() || next_.offset < blockStart
            || next_.offset + 4 > blockStart + block.size()) {
            if (next_.offset - start >= budget)
                return;
            blockStart = next_.offset;
            block.resize(std::min<uint64_t>(kReadBlock, end_ - blockStart));
            block.resize(read(blockStart, block.data(), block.size()));
            if (block.size() < 4) {
                complete_ = true; // the file ends before its data says
                break;
            }
        }
        if (!step(read, &block[next_.offset - blockStart]))
            complete_ = true; // damage with no frame after it: the rest is no sound
    }
}

std::optional<MpegIndex::Frame> MpegIndex::frameBefore(const ReadAt& read, uint64_t samples) const
{
    if (samples >= next_.samples && !complete_)
        return std::nullopt;
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), samples,
        [](uint64_t wanted, const Frame& frame) { return wanted < frame.samples; });
    Frame frame = *std::prev(mark);
    // Frame by frame from the mark, at most kMarkEvery of them, never past the walk.
    unsigned char header[4];
    while (read(frame.offset, header, 4) == 4) {
        const std::optional<MpegFrame> here = mpegFrameAt(header);
        if (!here || frame.samples + here->samples > samples
            || frame.offset + here->bytes >= next_.offset)
            break;
        frame.offset += here->bytes;
        frame.samples += here->samples;
    }
    return frame;
}

MpegWalk walkMpegFrames(const ReadAt& read, uint64_t first, uint64_t end, uint64_t budget)
{
    MpegIndex index(first, end);
    index.extendTo(read, end, budget);
    return { index.walked().samples, std::min(index.walked().offset, end) - first,
        index.complete() };
}

} // namespace vereskon
