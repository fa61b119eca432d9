#pragma once

// What reached the sink: a sink description that records the sound as 8 kHz mono 16-bit
// samples into a file, and the analysis of that file. audiorate before the file makes the
// recording follow the sound's times, as a sound card would: samples whose times overlap are
// dropped there, and a gap in the times becomes silence.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace vereskon::test {

inline constexpr int kRecordingRate = 8000;

// The recording's file, written through a descriptor of its own: a file sink would start its
// file afresh at every flush (each seek, each song).
class Recording {
public:
    explicit Recording(const std::string& file)
        : file_(file)
        , descriptor_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600))
    {
    }
    ~Recording() { ::close(descriptor_); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // sync: whether the sink keeps real time (true) or takes the sound as fast as it comes.
    // channels: 2 records left and right, interleaved.
    std::string sink(bool sync, int channels = 1) const
    {
        return "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels="
            + std::to_string(channels) + ",rate=" + std::to_string(kRecordingRate)
            + " ! audiorate ! fdsink fd=" + std::to_string(descriptor_)
            + " sync=" + (sync ? "true" : "false");
    }

    // What has reached the sink so far.
    std::vector<int16_t> samples() const { return samplesOf(file_); }
    // The samples of a recording's file.
    static std::vector<int16_t> samplesOf(const std::string& file);

private:
    std::string file_;
    int descriptor_;
};

inline std::vector<int16_t> Recording::samplesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(
            static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

inline int64_t recordedMs(const std::vector<int16_t>& samples)
{
    return static_cast<int64_t>(samples.size()) * 1000 / kRecordingRate;
}

// The time (ms from the recording's start) of the first sample louder than a whisper, or -1.
inline int64_t firstSoundMs(const std::vector<int16_t>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1000)
            return static_cast<int64_t>(i) * 1000 / kRecordingRate;
    }
    return -1;
}

// Runs a sox or ffmpeg command line; true when it made its file.
inline bool made(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

} // namespace vereskon::test
