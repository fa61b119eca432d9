#pragma once

#include "reported_error.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vereskon {

// Every failure of the media device, with the message the user sees (UTF-8: it may hold the
// file's name as the file system spells it).
class EMCIDeviceError : public ReportedError {
public:
    using ReportedError::ReportedError;
};

inline constexpr const char* kNoDeviceOpen = "No MCI device open";
inline constexpr const char* kUnknownErrorCode = "Unknown error code";

// The device's state as the player reads it.
enum DeviceMode : int {
    ModeNotReady = 0,
    ModeStopped = 1,
    ModePlaying = 2,
    ModeRecording = 3,
    ModeSeeking = 4,
    ModePaused = 5,
    ModeOpen = 6,
};

// Plays one wave-audio file at a time. Lengths and positions are milliseconds.
//
// open, seek and stop wait until done; play returns at once and the sound goes on by itself.
// The end of a song is learned only by asking the mode.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // The path (UTF-8, as the file system spells it) that the next open opens.
    virtual void setFileName(std::string path) = 0;
    // Closes the open file, if any, then opens the file name. On failure it raises with a
    // text that names the file, and no file is open afterwards.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // These raise kNoDeviceOpen when no file is open.
    virtual int32_t length() = 0;
    virtual int32_t position() = 0;
    virtual void seek(int32_t ms) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

    // Any value but ModePlaying when no file is open.
    virtual int mode() = 0;

    // The loudness, from 0 (silent) to 1 (as recorded), for every song from now on; also with
    // no file open. Values outside are taken as the nearest end.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
};

} // namespace vereskon
