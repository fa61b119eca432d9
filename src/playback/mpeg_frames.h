#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vereskon {

// MPEG audio frames (layers 1 to 3, MPEG-1, 2 and 2.5) as wave files carry them: how to find
// them and how much sound they hold, from their four-byte headers alone.
struct MpegFrame {
    uint32_t bytes = 0; // the whole frame, header and padding included
    uint32_t samples = 0; // per channel
    uint32_t rate = 0;
    uint32_t version
        = 0; // the header's version and layer bits, which every frame of a stream shares
};

// The frame whose header starts at p (4 bytes), or none where they are no frame header (free
// format, with no size in its header, counts as none).
std::optional<MpegFrame> mpegFrameAt(const unsigned char* p);

// Reads up to count bytes at offset (from the sound data's start); returns how many it read.
using ReadAt = std::function<std::size_t(uint64_t offset, unsigned char* into, std::size_t count)>;

// The offset of the first frame in [from, to) that the next one follows (or that the data's end
// follows, at end), or none. Reads no more than to - from bytes, and a frame beyond.
std::optional<uint64_t> findMpegFrame(const ReadAt& read, uint64_t from, uint64_t to, uint64_t end);

// What a walk from a frame through the frames that follow found.
struct MpegWalk {
    uint64_t samples = 0; // of the frames walked
    uint64_t bytes = 0; // that they take
    bool complete = false; // it reached the end of the data (or stopped on damage there)
};

// Walks the frames from first, reading at most budget bytes; stops at end, at the first byte
// that is no frame of the first's kind, or when the budget is spent.
MpegWalk walkMpegFrames(const ReadAt& read, uint64_t first, uint64_t end, uint64_t budget);

// The frames from the first on, as far as they have been walked, with where every so many of
// them start: the exact time of any frame walked, which variable bit rates give no other way.
class MpegIndex {
public:
    MpegIndex(uint64_t first, uint64_t end);

    // Walks on from where the walk stands, up to until (or the data's end), reading at most
    // budget bytes.
    void extendTo(const ReadAt& read, uint64_t until, uint64_t budget);

    struct Frame {
        uint64_t offset;
        uint64_t samples; // per channel, of the frames before it
    };
    // The last frame walked that starts at or before samples; none beyond the walk.
    std::optional<Frame> frameBefore(const ReadAt& read, uint64_t samples) const;

    // Where the walk stands: the next frame it has not counted, and the samples before it.
    Frame walked() const { return next_; }
    bool complete() const { return complete_; }

private:
    // One step of the walk from next_, reading its header at block; false at the end.
    bool step(const ReadAt& read, const unsigned char* header);

    uint64_t end_;
    std::vector<Frame> marks_; // every kMarkEvery frames, the first frame first
    Frame next_;
    uint64_t frames_ = 0;
    std::optional<MpegFrame> kind_;
    bool complete_ = false;
};

} // namespace vereskon
