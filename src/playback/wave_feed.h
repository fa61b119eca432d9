#pragma once

#include "sound_file.h"
#include "wave_header.h"
#include "wave_timeline.h"

#include <gst/app/gstappsrc.h>
#include <mutex>

namespace vereskon {

// Streams the data chunk of a wave file into an appsrc, in large blocks that carry their time,
// from wherever the last seek put it. Nothing before the data chunk is read, however large it
// is, and the data chunk's own size ends the stream (its pad byte and later chunks are not
// sound).
//
// Threading: the appsrc asks for data on its streaming thread and for seeks on the thread that
// seeks (the interface thread); the two never overlap for one source, as GStreamer holds the
// source's stream lock for both, and the feed's own lock makes that plain.
class WaveFeed {
public:
    // Hands a new feed of file to source, which owns it from then on and sets its caps.
    static void attach(
        GstAppSrc* source, SoundFile file, const WaveHeader& header, const char* caps);

    // The bytes of one block of streaming: about this long, and a whole number of blocks.
    static uint64_t readSize(const WaveHeader& header);

private:
    WaveFeed(SoundFile file, const WaveHeader& header);

    void feed(GstAppSrc* source);
    void seekTo(uint64_t ns);

    std::mutex mutex_;
    SoundFile file_;
    WaveTimeline timeline_;
    uint64_t dataOffset_;
    uint64_t readSize_;
    uint64_t cursor_ = 0; // the next byte to send, counted from the data's first
    bool timeNext_ = true; // whether the next buffer must carry its time
};

} // namespace vereskon
