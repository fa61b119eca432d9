#pragma once

#include "gst_handles.h"
#include "sound_file.h"
#include "wave_decoding.h"
#include "wave_header.h"

#include <string>

namespace vereskon {

// The device's one pipeline, for the program's life: an output part that stays,
//   audioconvert ! volume ! audioresample ! capsfilter ! <sink>
// and the song in front of it, changed without touching the output,
//   appsrc (the data chunk, see WaveFeed) [! parser] [! decoder]
// so that the sink, and the stream a sound server keeps for it, is set up once. The output's
// format is fixed by the first song (stereo, 16 bits, its rate but within 44.1 to 96 kHz), so
// songs of other formats do not make the sink set itself up again either.
//
// Internal to the GStreamer device; every call comes from the interface thread.
class SongPipeline {
public:
    // sink: a GStreamer description of the output. Raises EMCIDeviceError when it is not one.
    explicit SongPipeline(const std::string& sink);
    ~SongPipeline();
    SongPipeline(const SongPipeline&) = delete;
    SongPipeline& operator=(const SongPipeline&) = delete;

    // Puts the song in front of the output, paused at its start, and waits (at most timeout)
    // until its first sound has reached the sink. False when it failed; popError tells why,
    // and unload must follow.
    bool load(SoundFile file, const WaveHeader& header, const WaveDecoding& decoding,
        GstClockTime timeout);
    // Takes the song out; the output stays, paused.
    void unload();

    // Changes to state and waits, at most timeout, until the change is complete.
    bool changeState(GstState state, GstClockTime timeout);
    // Starts playing without waiting for it. The sound starts lead after now, so that a sound
    // server's stream is running by the time the first sample is due (see GstMediaDevice).
    bool play(GstClockTime lead);
    // Seeks to the sample at ms and waits, at most timeout, until the sound there has reached
    // the sink.
    bool seek(int32_t ms, GstClockTime timeout);
    bool queryPosition(gint64& ns);
    // The loudness of the output, 0 to 1.
    void setVolume(double volume);

    gst::MessagePtr popMessage();
    // The Russian text of the first error on the bus, or empty when there is none.
    std::string popError();

private:
    bool settle(GstClockTime timeout);
    void fixOutputFormat(const WaveHeader& header);
    void dropMessages();

    gst::ElementPtr pipeline_;
    gst::BusPtr bus_;
    gst::PadPtr output_; // where a song's sound enters the output part
    gst::ElementPtr outputFormat_;
    gst::ElementPtr loudness_;
    GstElement* song_ = nullptr; // owned by the pipeline while it is in it
    bool formatFixed_ = false;
};

} // namespace vereskon
