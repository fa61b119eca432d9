#pragma once

#include "media_device.h"

#include <map>
#include <string>
#include <vector>

namespace vereskon {

// A media device for tests of the code that drives one: it "has" the files a test gives it,
// plays them on a clock that the test advances, and records the calls made to it.
//
// It keeps the guarantees of the real device: open closes the open file first and leaves no
// file open when it fails; length, position, seek, play and stop raise kNoDeviceOpen with no
// file open; seek clamps to the length; play at the end returns to the start first; a file that
// plays to its end reads stopped at its length; stop keeps the position and play goes on from it.
class FakeMediaDevice : public MediaDevice {
public:
    // A file that opens, with its length.
    void addFile(const std::string& path, int32_t lengthMs);
    // A file whose open raises EMCIDeviceError with this message.
    void addBrokenFile(const std::string& path, std::string message);
    // The mode reported with no file open (ModeNotReady unless set).
    void setModeWithoutFile(int mode) { modeWithoutFile_ = mode; }

    // Moves the clock on; a playing file plays for that long, or up to its end.
    void advance(int32_t ms);

    // Every call of open, close, seek, play and stop, in order, including those that raised:
    // "open <path>", "close", "seek <ms>", "play", "stop". Status queries are not recorded.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The path of the open file; empty with none open.
    const std::string& openPath() const { return openPath_; }

    void setFileName(std::string path) override { fileName_ = std::move(path); }
    const std::string& fileName() const { return fileName_; }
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

private:
    void requireOpen() const;
    void forget(); // closes the file without recording a call

    struct File {
        int32_t lengthMs = 0;
        std::string error; // non-empty for a file that cannot be opened
    };
    std::map<std::string, File> files_;
    std::vector<std::string> calls_;
    std::string fileName_;
    std::string openPath_;
    bool open_ = false;
    bool playing_ = false;
    int32_t length_ = 0;
    int32_t position_ = 0;
    int modeWithoutFile_ = ModeNotReady;
    double volume_ = 1.0;
};

} // namespace vereskon
