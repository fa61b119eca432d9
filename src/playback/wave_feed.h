#pragma once

#include "sound_file.h"
#include "wave_feed_cursor.h"
#include "wave_header.h"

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

private:
    WaveFeed(SoundFile file, const WaveHeader& header);

    void feed(GstAppSrc* source);
    void seekTo(uint64_t ns);
    ReadAt reader();

    std::mutex mutex_;
    SoundFile file_;
    WaveFeedCursor cursor_;
    uint64_t dataOffset_;
};

} // namespace vereskon
