// The time the GStreamer device holds its caller: opening a ten-minute song of each format,
// a seek inside it, and opening a song whose data chunk comes after a large chunk of other
// data (sparse, so it costs no disc). The songs are made at start into a temporary folder with
// sox and ffmpeg.

#include "gst_media_device.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

using vereskon::GstMediaDevice;

struct Song {
    const char* name;
    const char* command; // %s: the output file
};

const Song kSongs[] = {
    { "pcm", "sox -q -n -r 44100 -c 2 -b 16 '%s' synth 600 sine 440" },
    { "ima_adpcm", "sox -q -n -r 44100 -c 2 -e ima-adpcm '%s' synth 600 sine 440" },
    { "ms_adpcm", "sox -q -n -r 44100 -c 2 -e ms-adpcm '%s' synth 600 sine 440" },
    { "mp3",
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=600:sample_rate=44100 "
        "-ac 2 -c:a libmp3lame -b:a 128k -f wav '%s'" },
    { "mp3_vbr",
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=600:sample_rate=44100 "
        "-ac 2 -c:a libmp3lame -q:a 4 -f wav '%s'" },
    // With its fact chunk renamed, the length comes from a walk of the frames.
    { "mp3_vbr_no_fact",
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=600:sample_rate=44100 "
        "-ac 2 -c:a libmp3lame -q:a 4 -f wav '%s' && perl -0777 -pi -e 's/fact/junk/' '%s'" },
};

// The folder of the generated songs, removed when the program ends.
class SongFolder {
public:
    SongFolder()
        : path_(std::filesystem::temp_directory_path()
            / ("vereskon-device-bench-" + std::to_string(std::random_device {}())))
    {
        std::filesystem::create_directories(path_);
    }
    ~SongFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // The song's path, made on first use; empty when it could not be made.
    std::string song(const Song& song)
    {
        auto found = made_.find(song.name);
        if (found != made_.end())
            return found->second;
        const std::string file = (path_ / (std::string(song.name) + ".wav")).string();
        std::string command(song.command);
        for (auto at = command.find("%s"); at != std::string::npos; at = command.find("%s"))
            command.replace(at, 2, file);
        const bool ok = std::system(command.c_str()) == 0 && std::filesystem::exists(file);
        return made_[song.name] = ok ? file : std::string();
    }

    // Ten seconds of PCM after a JUNK chunk of junkBytes, made on first use.
    std::string junkSong(uint32_t junkBytes)
    {
        const std::string name = "junk-" + std::to_string(junkBytes);
        if (auto found = made_.find(name); found != made_.end())
            return found->second;
        const std::string file = (path_ / (name + ".wav")).string();
        const uint32_t rate = 44100;
        const uint32_t dataBytes = rate * 4 * 10;
        {
            std::ofstream out(file, std::ios::binary);
            out << "RIFF" << le32(4 + 24 + 8 + junkBytes + 8 + dataBytes) << "WAVE";
            out << "fmt " << le32(16) << le16(1) << le16(2) << le32(rate) << le32(rate * 4)
                << le16(4) << le16(16);
            out << "JUNK" << le32(junkBytes);
        }
        std::filesystem::resize_file(file, std::filesystem::file_size(file) + junkBytes);
        std::ofstream(file, std::ios::binary | std::ios::app)
            << "data" << le32(dataBytes) << std::string(dataBytes, '\x10');
        return made_[name] = file;
    }

private:
    static std::string le16(uint16_t value)
    {
        return { static_cast<char>(value & 0xFF), static_cast<char>(value >> 8) };
    }
    static std::string le32(uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

    std::filesystem::path path_;
    std::map<std::string, std::string> made_;
};

SongFolder& folder()
{
    static SongFolder instance;
    return instance;
}

// The benchmark's song, made on first use; empty, with the benchmark skipped, when the tools
// that make it are missing.
std::string songFor(benchmark::State& state)
{
    const std::string path = folder().song(kSongs[state.range(0)]);
    if (path.empty())
        state.SkipWithError("the song could not be made (sox or ffmpeg missing?)");
    return path;
}

// Opens the song, timing only the open; the close of the previous song is not counted.
void BM_OpenTenMinuteSong(benchmark::State& state)
{
    const Song& song = kSongs[state.range(0)];
    const std::string path = songFor(state);
    if (path.empty())
        return;
    GstMediaDevice device("fakesink sync=true");
    device.setFileName(path);
    for (auto _ : state) {
        device.close();
        const auto start = std::chrono::steady_clock::now();
        device.open();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetLabel(song.name);
    state.counters["length_ms"] = device.length();
}
BENCHMARK(BM_OpenTenMinuteSong)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A seek to a random place in the open song, stopped; it waits until the sound there is ready.
void BM_SeekInTenMinuteSong(benchmark::State& state)
{
    const Song& song = kSongs[state.range(0)];
    const std::string path = songFor(state);
    if (path.empty())
        return;
    GstMediaDevice device("fakesink sync=true");
    device.setFileName(path);
    device.open();
    std::mt19937 random(1);
    std::uniform_int_distribution<int32_t> place(0, device.length() - 1);
    for (auto _ : state)
        device.seek(place(random));
    state.SetLabel(song.name);
}
BENCHMARK(BM_SeekInTenMinuteSong)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Opens a song whose data comes after state.range(0) MB of JUNK; the time must not grow with it.
void BM_OpenAfterJunk(benchmark::State& state)
{
    const auto junkBytes = static_cast<uint32_t>(state.range(0) * 1024 * 1024);
    GstMediaDevice device("fakesink sync=true");
    device.setFileName(folder().junkSong(junkBytes));
    try {
        // The first open also starts GStreamer and builds the output; that is not the case here.
        device.open();
        for (auto _ : state) {
            device.close();
            const auto start = std::chrono::steady_clock::now();
            device.open();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    } catch (const vereskon::EMCIDeviceError& error) {
        state.SkipWithError(error.what());
    }
    state.counters["junk_MB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenAfterJunk)
    ->Arg(0)
    ->Arg(300)
    ->Arg(2048)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Opens MPEG data of 2 GB of zeros (sparse), which holds no frame: refused at once, not after
// a search through all of it.
void BM_RefuseMpegWithNoFrame(benchmark::State& state)
{
    const std::string file = (std::filesystem::temp_directory_path()
        / ("vereskon-zeros-" + std::to_string(std::random_device {}()) + ".wav"))
                                 .string();
    const uint32_t dataBytes = 0x7FFFFFF0;
    {
        std::ofstream out(file, std::ios::binary);
        const char format[] = "RIFF\0\0\0\0WAVEfmt \x12\0\0\0\x55\0\x01\0\x22\x56\0\0"
                              "\xA0\x0F\0\0\x01\0\0\0\0\0data\xF0\xFF\xFF\x7F";
        out.write(format, sizeof format - 1);
    }
    std::filesystem::resize_file(file, std::filesystem::file_size(file) + dataBytes);
    GstMediaDevice device("fakesink sync=true");
    device.setFileName(file);
    for (auto _ : state) {
        try {
            device.open();
            state.SkipWithError("opened");
        } catch (const vereskon::EMCIDeviceError&) {
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_RefuseMpegWithNoFrame)->Unit(benchmark::kMillisecond);

} // namespace
