#pragma once

#include "media_device.h"

#include <memory>
#include <string>

namespace vereskon {

// The media device on GStreamer. It reads the wave header itself (for the length, for clear
// errors and to choose the decoder) and plays the file through
//   filesrc ! queue ! wavparse ! [decoder !] audioconvert ! audioresample ! <sink>
// in push mode, which plays every sample even of a data chunk of odd size. The decoder is
// adpcmdec for ADPCM and mpegaudioparse ! mpg123audiodec for MPEG Layer-3 (or the libav
// decoders where those are missing); PCM needs none.
//
// Stop pauses: the position stays where the sound stopped and the next play goes on from it,
// as the classic wave device did. Seek moves within the file and keeps playing or stopped as
// it was; a seek to the length (or beyond) puts the file at its end, stopped. A file that has
// played to its end reads stopped at its length, and play then starts it again from 0.
//
// Errors met by play, stop, seek and the status queries while a file is open are recorded in
// lastError(), not raised; an error while playing ends the playing, so the mode reads stopped.
class GstMediaDevice : public MediaDevice {
public:
    // sink: a GStreamer description of the output, "autoaudiosink" for the program,
    // "fakesink sync=true" in tests (silent, in real time).
    explicit GstMediaDevice(std::string sink = "autoaudiosink");
    ~GstMediaDevice() override;
    GstMediaDevice(const GstMediaDevice&) = delete;
    GstMediaDevice& operator=(const GstMediaDevice&) = delete;

    void setFileName(std::string path) override { fileName_ = std::move(path); }
    void open() override;
    void close() override;
    bool isOpen() const override { return pipeline_ != nullptr; }

    int32_t length() override;
    int32_t position() override;
    void seek(int32_t ms) override;
    void play() override;
    void stop() override;
    int mode() override;

    // The last error recorded since the file was opened (UTF-8), empty when there was none.
    const std::string& lastError() const { return lastError_; }

private:
    class Pipeline;

    void requireOpen() const;
    void pollBus();
    void record(const std::string& what);
    void moveTo(int32_t ms);
    int32_t queryPosition();

    std::string sink_;
    std::string fileName_;
    std::string openPath_; // the file name as it was when the open file was opened
    std::unique_ptr<Pipeline> pipeline_;
    int32_t length_ = 0;
    int32_t lastPosition_ = 0;
    bool playing_ = false;
    bool atEnd_ = false;
    std::string lastError_;
};

} // namespace vereskon
