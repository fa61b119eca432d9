#pragma once

// What a sound server played: its null sink's monitor recorded with parec while a test runs,
// as 8 kHz mono 16-bit samples, and the tones found in that recording.

#include "playback/recording.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vereskon::test {

// Records the monitor of the server's null sink into file from construction until stop.
class MonitorRecording {
public:
    explicit MonitorRecording(const std::string& file)
        : file_(file)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string rate = "--rate=" + std::to_string(kRecordingRate);
        const char* argv[] = { "parec", "-d", "null.monitor", "--raw", "--format=s16le",
            "--channels=1", rate.c_str(), "--latency-msec=20", nullptr };
        if (posix_spawnp(&recorder_, "parec", &actions, nullptr, const_cast<char**>(argv), environ)
            != 0)
            recorder_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~MonitorRecording() { stop(); }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool running() const { return recorder_ > 0; }

    void stop()
    {
        if (recorder_ <= 0)
            return;
        ::kill(recorder_, SIGTERM);
        ::waitpid(recorder_, nullptr, 0);
        recorder_ = -1;
    }

    // What the monitor has recorded so far.
    std::vector<int16_t> samples() const { return Recording::samplesOf(file_); }

private:
    std::string file_;
    pid_t recorder_ = -1;
};

// A stretch of sound in a recording: where it starts, how long it lasts (ms), and the tone's
// frequency (Hz) counted from its zero crossings.
struct Tone {
    int64_t startMs;
    int64_t lengthMs;
    int frequency;
};

// The tones of a recording. A tone ends after 20 ms below a whisper, so one song's sound is one
// tone however its zero crossings fall.
inline std::vector<Tone> tonesOf(const std::vector<int16_t>& samples)
{
    constexpr int kLoud = 1000;
    constexpr std::size_t kQuiet = kRecordingRate / 50;
    std::vector<Tone> tones;
    std::size_t start = 0;
    std::size_t lastLoud = 0;
    std::size_t crossings = 0;
    bool inTone = false;
    const auto close = [&] {
        const std::size_t length = lastLoud - start + 1;
        const int frequency = static_cast<int>(crossings * kRecordingRate / (2 * length));
        tones.push_back({ static_cast<int64_t>(start * 1000 / kRecordingRate),
            static_cast<int64_t>(length * 1000 / kRecordingRate), frequency });
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool loud = std::abs(samples[i]) > kLoud;
        if (inTone && i - lastLoud > kQuiet) {
            close();
            inTone = false;
        }
        if (!loud)
            continue;
        if (!inTone) {
            inTone = true;
            start = i;
            crossings = 0;
        } else if ((samples[i] > 0) != (samples[lastLoud] > 0)) {
            ++crossings;
        }
        lastLoud = i;
    }
    if (inTone)
        close();
    return tones;
}

} // namespace vereskon::test
