#pragma once

#include "media_device.h"
#include "stall_guard.h"

#include <memory>
#include <string>

namespace vereskon {

class SongPipeline;

// The media device on GStreamer. It reads the wave header itself (for the length, for clear
// errors and to choose the decoder) and streams the data chunk itself, in large blocks with
// their times (WaveFeed), into the decoder that the header's format calls for and on to one
// sink that stays for the device's life (SongPipeline). GStreamer's wave parser is not used:
// it mistimes mono ADPCM, loses seeks in MPEG, and reads through every chunk before the data.
//
// Stop pauses: the position stays where the sound stopped and the next play goes on from it,
// as the classic wave device did. Seek moves within the file and leaves it stopped there, as
// that device did too; a seek to the length (or beyond) puts the file at its end. A file that has
// played to its end reads stopped at its length, and play then starts it again from 0.
//
// Errors met by play, stop, seek and the status queries while a file is open are recorded in
// lastError(), not raised; an error while playing ends the playing, so the mode reads stopped.
//
// A playing song whose position stands still (StallGuard) has lost its output: the pipeline
// is made afresh and the song plays on from where it stood. When it stands still once more,
// the song ends there, with the error recorded, so the player goes on with the next one.
class GstMediaDevice : public MediaDevice {
public:
    // sink: a GStreamer description of the output, "fakesink sync=true" in tests (silent, in
    // real time); empty for the program, which gets the sink chooseAudioSink finds. Nothing of
    // GStreamer is started before the first open.
    explicit GstMediaDevice(std::string sink = {});
    ~GstMediaDevice() override;
    GstMediaDevice(const GstMediaDevice&) = delete;
    GstMediaDevice& operator=(const GstMediaDevice&) = delete;

    void setFileName(std::string path) override { fileName_ = std::move(path); }
    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }

    int32_t length() override;
    int32_t position() override;
    void seek(int32_t ms) override;
    void play() override;
    void stop() override;
    int mode() override;
    void setVolume(double volume) override;
    double volume() const override { return volume_; }

    // The last error recorded since the file was opened (UTF-8), empty when there was none.
    const std::string& lastError() const { return lastError_; }

private:
    void requireOpen() const;
    void makePipeline();
    void pollBus();
    void watchOutput();
    void recoverOutput();
    bool reloadAfresh();
    void record(const std::string& what);
    void moveTo(int32_t ms);
    int32_t queryPosition();

    std::string sink_;
    std::string fileName_;
    std::string openPath_; // the file name as it was when the open file was opened
    std::unique_ptr<SongPipeline> pipeline_;
    uint64_t lead_ = 0; // ns from play to the first sample: a sound server's stream start
    StallGuard guard_;
    bool rebuilt_ = false; // the output was made afresh for the open file
    bool pipelineFailed_ = false; // it met an error: the next open makes a new one
    bool open_ = false;
    int32_t length_ = 0;
    int32_t lastPosition_ = 0;
    bool playing_ = false;
    bool atEnd_ = false;
    bool tailOnly_ = false; // a seek left less than kShortestTail to play
    double volume_ = 1.0;
    std::string lastError_;
};

} // namespace vereskon
