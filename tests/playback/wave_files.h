#pragma once

// Small wave files built byte by byte, and a temporary folder to put them in.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

namespace vereskon::test {

inline std::string le16(uint16_t value)
{
    return { static_cast<char>(value & 0xFF), static_cast<char>(value >> 8) };
}

inline std::string le32(uint32_t value)
{
    return le16(value & 0xFFFF) + le16(value >> 16);
}

// One chunk: the id, the size (the body's unless given) and the body, with the pad byte that
// follows a body of odd size.
inline std::string chunk(const std::string& id, const std::string& body, int64_t size = -1)
{
    const auto declared = size < 0 ? static_cast<uint32_t>(body.size()) : uint32_t(size);
    return id + le32(declared) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string riff(const std::string& chunks)
{
    return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    const auto blockAlign = static_cast<uint16_t>(channels * bits / 8);
    return le16(1) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign)
        + le16(bits);
}

// An extensible format chunk body whose sub-format GUID carries subFormat.
inline std::string extensibleFormat(
    uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat = 1)
{
    std::string body = pcmFormat(channels, rate, bits);
    body.replace(0, 2, le16(0xFFFE));
    body += le16(22) + le16(bits) + le32(channels == 1 ? 0x4 : 0x3);
    body += le16(subFormat)
        + std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return body;
}

// frames sample frames of a quiet tone in the given PCM layout.
inline std::string pcmTone(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames)
{
    std::string data;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const double value = 0.2 * std::sin(2 * std::numbers::pi * 440.0 * frame / rate);
        for (uint16_t channel = 0; channel < channels; ++channel) {
            if (bits == 8) {
                data += static_cast<char>(static_cast<uint8_t>(128 + std::lround(value * 127)));
                continue;
            }
            const auto sample = static_cast<int32_t>(std::lround(value * ((1 << (bits - 1)) - 1)));
            for (int byte = 0; byte < bits / 8; ++byte)
                data += static_cast<char>((sample >> (8 * byte)) & 0xFF);
        }
    }
    return data;
}

// A complete PCM wave file of ms milliseconds.
inline std::string pcmWave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t ms)
{
    const uint32_t frames = static_cast<uint32_t>(uint64_t { rate } * ms / 1000);
    return riff(chunk("fmt ", pcmFormat(channels, rate, bits))
        + chunk("data", pcmTone(channels, rate, bits, frames)));
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        const auto name = "vereskon-playback-" + std::to_string(seed()) + std::to_string(seed());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes bytes to a file of that name in the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace vereskon::test
