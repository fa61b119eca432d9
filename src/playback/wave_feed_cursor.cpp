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

    constexpr uint64_t kNanosPerSecond = 1'000'000'000;
    // A seek in MPEG starts this much before its target: the decoder needs the frames before
    // a frame to decode it whole (their bit reservoir), and drops what lies before the target.
    constexpr uint64_t kMpegPreroll = 100'000'000;
    // How far a seek walks frames beyond those already walked, on the thread that seeks.
    constexpr uint64_t kSeekWalkBudget = 2 * 1024 * 1024;
    // How far past where a time is reckoned to lie a seek looks for a frame.
    constexpr uint64_t kSeekWindow = 16 * 1024;

    uint64_t scaled(uint64_t a, uint64_t b, uint64_t c)
    {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / c);
    }

} // namespace

WaveFeedCursor::WaveFeedCursor(const WaveHeader& header)
    : timeline_(header)
    , readSize_(readSizeOf(header))
    , cursor_(timeline_.offsetAt(0))
{
    if (!timeline_.isExact()) {
        frames_.emplace(cursor_, timeline_.dataSize());
        rate_ = std::max<uint32_t>(header.sampleRate, 1);
        lengthNs_ = header.lengthNs();
    }
}

uint64_t WaveFeedCursor::readSizeOf(const WaveHeader& header)
{
    const WaveTimeline timeline(header);
    const uint64_t block = timeline.blockSize();
    const uint64_t span = timeline.offsetAt(kBufferNanos) - timeline.offsetAt(0);
    uint64_t wanted = std::min(span, kMostBytesPerBuffer);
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
        piece.pts = timeline_.isExact() ? timeline_.timeAt(piece.offset) : nextPts_;
        if (timeline_.isExact())
            piece.duration = timeline_.timeAt(piece.offset + piece.size) - piece.pts;
    }
    piece.discont = timeNext_;
    timeNext_ = false;
    cursor_ = piece.offset + piece.size;
    return piece;
}

void WaveFeedCursor::seekTo(uint64_t ns, const ReadAt& read)
{
    ended_ = false;
    timeNext_ = true;
    if (timeline_.isExact()) {
        cursor_ = timeline_.offsetAt(ns);
        return;
    }
    const uint64_t back = ns > kMpegPreroll ? ns - kMpegPreroll : 0;
    const uint64_t samples = scaled(back, rate_, kNanosPerSecond);
    if (!frames_->complete() && frames_->walked().samples <= samples)
        frames_->extendTo(read, timeline_.dataSize(), kSeekWalkBudget);
    if (const std::optional<MpegIndex::Frame> frame = frames_->frameBefore(read, samples)) {
        cursor_ = frame->offset;
        nextPts_ = scaled(frame->samples, kNanosPerSecond, rate_);
        return;
    }
    seekBeyondTheWalk(back, read);
}

// Beyond the frames walked, time is reckoned to run evenly from the walk's end to the data's;
// the frame found after where that puts the time gets the time of its place.
void WaveFeedCursor::seekBeyondTheWalk(uint64_t ns, const ReadAt& read)
{
    const uint64_t dataSize = timeline_.dataSize();
    const MpegIndex::Frame walked = frames_->walked();
    const uint64_t from = std::min(walked.offset, dataSize);
    const uint64_t walkedNs = std::min(scaled(walked.samples, kNanosPerSecond, rate_), lengthNs_);
    const uint64_t span = std::max<uint64_t>(dataSize - from, 1);
    const uint64_t restNs = std::max<uint64_t>(lengthNs_ - walkedNs, 1);
    const uint64_t intoRest = std::min(ns - std::min(ns, walkedNs), restNs);
    const uint64_t guess = std::min(from + scaled(intoRest, span, restNs), dataSize);
    cursor_ = findMpegFrame(read, guess, guess + kSeekWindow, dataSize).value_or(guess);
    nextPts_ = walkedNs + scaled(cursor_ - from, restNs, span);
}

void WaveFeedCursor::learnFrames(const ReadAt& read, uint64_t budget)
{
    if (frames_ && !frames_->complete() && frames_->walked().offset < cursor_)
        frames_->extendTo(read, cursor_, budget);
}

} // namespace vereskon
