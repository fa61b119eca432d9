#include "wave_feed_cursor.h"

#include <algorithm>

namespace vereskon {

namespace {

    // Each buffer costs a pass through conversion and a wait on the sink's clock, so they are
    // made long; not so long that one buffer holds much memory.
    constexpr uint64_t kBufferNanos = 400'000'000;
    constexpr uint64_t kMostBytesPerBuffer = 128 * 1024;
    // Compressed frames of any size are sent in pieces of at least this: a byte rate of 1 in
    // the header must not make a buffer of every byte.
    constexpr uint64_t kLeastCompressedBytes = 16 * 1024;

} // namespace

WaveFeedCursor::WaveFeedCursor(const WaveHeader& header)
    : timeline_(header)
    , readSize_(readSizeOf(header))
{
}

uint64_t WaveFeedCursor::readSizeOf(const WaveHeader& header)
{
    const WaveTimeline timeline(header);
    const uint64_t block = timeline.blockSize();
    uint64_t wanted = std::min(timeline.offsetAt(kBufferNanos), kMostBytesPerBuffer);
    if (!timeline.isExact())
        wanted = std::max(wanted, kLeastCompressedBytes);
    return std::max(block, wanted / block * block);
}

FeedPiece WaveFeedCursor::next() const
{
    FeedPiece piece;
    piece.offset = cursor_;
    if (ended_ || cursor_ >= timeline_.dataSize())
        return piece;
    piece.size = std::min(readSize_, timeline_.dataSize() - cursor_);
    // A piece of a block at the end of the data is not sound a decoder can use.
    if (timeline_.isExact())
        piece.size -= piece.size % timeline_.blockSize();
    return piece;
}

FeedPiece WaveFeedCursor::took(const FeedPiece& asked, uint64_t got)
{
    FeedPiece piece = asked;
    piece.size = std::min(got, asked.size);
    if (timeline_.isExact())
        piece.size -= piece.size % timeline_.blockSize();
    if (piece.size < asked.size)
        ended_ = true; // the file is shorter than its header said: nothing after this plays
    if (piece.size == 0)
        return piece;
    if (timeline_.isExact() || timeNext_) {
        piece.timed = true;
        piece.pts = timeline_.timeAt(piece.offset);
        if (timeline_.isExact())
            piece.duration = timeline_.timeAt(piece.offset + piece.size) - piece.pts;
    }
    piece.discont = timeNext_;
    timeNext_ = false;
    cursor_ = piece.offset + piece.size;
    return piece;
}

void WaveFeedCursor::seekTo(uint64_t ns)
{
    cursor_ = timeline_.offsetAt(ns);
    ended_ = false;
    timeNext_ = true;
}

} // namespace vereskon
