// The wave feed on any file the header reader accepts, through seeks and a file that shrinks
// while it plays: the pieces it sends lie in the data, are whole blocks of no more than a read,
// carry times that never go back between two seeks, and come to an end.
//
// The input is a file followed by eight bytes: three seek targets (a 16-bit fraction of the
// length each, the last one's top bit cutting the file at a 16-bit fraction of its data).

#include "sound_file.h"
#include "wave_checks.h"

#include <algorithm>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

constexpr size_t kControls = 8;

uint16_t control(const uint8_t* controls, int index)
{
    return static_cast<uint16_t>(controls[2 * index] | controls[2 * index + 1] << 8);
}

// Sends pieces until the end, as the streaming thread asks for them, checking each.
void playOn(WaveFeedCursor& cursor, const ReadAt& read, uint64_t dataSize)
{
    const uint64_t block = cursor.timeline().blockSize();
    const bool exact = cursor.timeline().isExact();
    uint64_t lastEnd = 0;
    bool timedYet = false;
    // Every piece but the last is at least a block, or a read of compressed data.
    const uint64_t mostPieces = dataSize / std::min(block, cursor.readSize()) + 2;
    for (uint64_t count = 0;; ++count) {
        require(count <= mostPieces, "the feed comes to an end");
        const FeedPiece asked = cursor.next();
        if (asked.size == 0)
            return;
        require(asked.offset + asked.size <= dataSize, "a piece lies in the data");
        require(asked.size <= cursor.readSize(), "a piece is no larger than a read");
        if (exact)
            require(
                asked.offset % block == 0 && asked.size % block == 0, "a piece is whole blocks");
        std::string bytes(asked.size, '\0');
        const size_t got
            = read(asked.offset, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        const FeedPiece sent = cursor.took(asked, got);
        if (sent.size == 0)
            return;
        require(sent.size <= got, "a piece sends only bytes that were read");
        if (exact)
            require(sent.size % block == 0, "a short read sends whole blocks");
        if (sent.timed) {
            require(!timedYet || sent.pts >= lastEnd, "times never go back");
            if (exact && timedYet)
                require(sent.pts == lastEnd, "blocks follow one another with no gap");
            lastEnd = sent.pts + sent.duration;
            timedYet = true;
        }
        cursor.learnFrames(read, 2 * sent.size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControls)
        return 0;
    const uint8_t* controls = data + size - kControls;
    size -= kControls;
    const std::string path = fuzzing::scratchFolder() + "/song.wav";
    fuzzing::writeFile(path, fuzzing::asBytes(data, size));
    WaveHeader header;
    try {
        header = readWaveHeader(path);
    } catch (const WaveHeaderError&) {
        return 0;
    }
    fuzzing::requireUsableHeader(header, size);

    const SoundFile file(path);
    const bool cut = control(controls, 3) & 0x8000;
    const uint64_t cutAt
        = cut ? header.dataSize * (control(controls, 3) & 0x7FFF) / 0x8000 : header.dataSize;
    const ReadAt read = [&](uint64_t offset, unsigned char* into, size_t count) -> size_t {
        if (offset >= cutAt)
            return 0;
        return file.readAt(
            header.dataOffset + offset, into, std::min<uint64_t>(count, cutAt - offset));
    };
    WaveFeedCursor cursor(header);
    playOn(cursor, read, header.dataSize);
    for (int seek = 0; seek < 3; ++seek) {
        const uint64_t ns = static_cast<uint64_t>(
            static_cast<unsigned __int128>(header.lengthNs()) * control(controls, seek) / 0xFFFF);
        cursor.seekTo(ns, read);
        const FeedPiece first = cursor.next();
        if (cursor.timeline().isExact() && first.size > 0) {
            const uint64_t at = cursor.timeline().timeAt(first.offset);
            require(at <= ns, "a seek starts at or before its target");
        }
        playOn(cursor, read, header.dataSize);
    }
    return 0;
}
