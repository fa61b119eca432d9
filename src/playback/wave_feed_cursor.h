#pragma once

#include "mpeg_frames.h"
#include "wave_header.h"
#include "wave_timeline.h"

#include <cstdint>
#include <optional>

namespace vereskon {

// One buffer of a wave file's sound data, as the feed sends it.
struct FeedPiece {
    uint64_t offset = 0; // from the data's first byte
    uint64_t size = 0; // 0: the sound ends here
    bool timed = false; // whether it carries its time (pts, and duration where exact)
    uint64_t pts = 0;
    uint64_t duration = 0; // 0 where only the decoder knows it
    bool discont = false; // the first piece after an open or a seek
};

// Where the feed stands in the data and what it sends next, apart from GStreamer: pieces of
// about readSize bytes, each a whole number of blocks, with their times; from wherever the
// last seek put it; ending at the data's end or where the file ends, whichever comes first.
class WaveFeedCursor {
public:
    explicit WaveFeedCursor(const WaveHeader& header);

    // The next piece to read. Its size is 0 at the end of the data.
    FeedPiece next() const;
    // The piece as sent, when got of the piece's bytes could be read (fewer where the file
    // shrank): cut to whole blocks, a decoder can use no piece of a block. Moves past it; a
    // size of 0 means the sound ends.
    FeedPiece took(const FeedPiece& piece, uint64_t got);
    // Moves to the sound at ns. Compressed frames of any size are found by reading the data
    // near where the timeline puts them (read takes offsets from the data's start).
    void seekTo(uint64_t ns, const ReadAt& read);

    // Learns the frames of the data up to where the feed stands, reading at most budget
    // bytes, so that later seeks to them land exactly (compressed frames of any size only).
    void learnFrames(const ReadAt& read, uint64_t budget);

    uint64_t readSize() const { return readSize_; }
    const WaveTimeline& timeline() const { return timeline_; }

    // The bytes of one piece: about this long, and a whole number of blocks.
    static uint64_t readSizeOf(const WaveHeader& header);

private:
    void seekBeyondTheWalk(uint64_t ns, const ReadAt& read);

    WaveTimeline timeline_;
    uint64_t readSize_;
    uint64_t cursor_ = 0; // the next byte to send
    bool ended_ = false; // the file ended before the data did
    bool timeNext_ = true; // whether the next piece must carry its time
    // Of compressed frames of any size: the frames walked so far, and the time of the frame
    // that the next timed piece starts with.
    std::optional<MpegIndex> frames_;
    uint32_t rate_ = 0;
    uint64_t lengthNs_ = 0;
    uint64_t nextPts_ = 0;
};

} // namespace vereskon
