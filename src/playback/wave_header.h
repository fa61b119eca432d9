#pragma once

#include "media_device.h"

#include <cstdint>
#include <string>

namespace vereskon {

// Format tags of the wave files the device plays.
inline constexpr uint16_t kWaveFormatPcm = 0x0001;
inline constexpr uint16_t kWaveFormatMsAdpcm = 0x0002;
inline constexpr uint16_t kWaveFormatIeeeFloat = 0x0003;
inline constexpr uint16_t kWaveFormatALaw = 0x0006;
inline constexpr uint16_t kWaveFormatMuLaw = 0x0007;
inline constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;
inline constexpr uint16_t kWaveFormatGsm610 = 0x0031;
inline constexpr uint16_t kWaveFormatMpeg = 0x0050; // MPEG Layer 1 or 2
inline constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// What the header says of the sound in a RIFF WAVE file.
struct WaveHeader {
    uint16_t formatTag = 0; // as stored: kWaveFormatExtensible for an extensible header
    uint16_t encoding = 0; // the sound's own format: the sub-format of an extensible header
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    // For formats of fixed blocks this follows from the rate and the block layout, and for MPEG
    // it is the average of its frames, whatever the header stores: encoders write wrong ones.
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    // Of ADPCM and GSM, from the block layout (or the header's own count); else 0. Wider than
    // the header's field: a block of 32 KB holds more than 65,535 samples.
    uint32_t samplesPerBlock = 0;
    // The speakers of the channels, as an extensible header gives them (bit 0 front left, ...);
    // 0 when the header gives none.
    uint32_t channelMask = 0;
    // The samples per channel that the "fact" chunk says the data holds, where there is one.
    bool hasFact = false;
    uint32_t factSamples = 0;
    // The sample frames the sound holds, where they are known: for formats of fixed blocks the
    // whole blocks times their samples (no more than the "fact" chunk says). 0 where only the
    // byte rate measures the sound.
    uint64_t frameCount = 0;
    // Of MPEG: where in the data its first frame starts (what comes before is no sound).
    uint64_t firstFrame = 0;
    uint64_t dataOffset = 0; // of the first sound byte, from the start of the file
    uint32_t dataSize = 0; // what the data chunk declares, cut to the bytes the file holds

    // The length of the sound in nanoseconds: its frames over the rate where they are known,
    // else the data size over the byte rate. The one length that the label, the slider, seeks
    // and the end of the stream all go by.
    uint64_t lengthNs() const;
    // The same in milliseconds, rounded down, so the length never promises sound that is not
    // there; capped at the largest 32-bit value.
    int32_t lengthMs() const;

    // The bits each sample takes in the data: its bits rounded up to whole bytes.
    uint16_t containerBits() const;

    // True for the formats whose every block decodes to a fixed number of samples, so a block's
    // time follows from its place (PCM, float, A-law, mu-law, ADPCM, GSM).
    bool hasFixedBlocks() const;
};

// What sound hardware takes: a header outside it is damaged, whatever a decoder would make of it.
inline constexpr uint32_t kLeastSampleRate = 1'000;
inline constexpr uint32_t kMostSampleRate = 384'000;
inline constexpr uint16_t kMostChannels = 8;

// Why a file's header cannot be played.
enum class WaveFault {
    Missing, // no such file
    Unreadable, // there is something, but it cannot be read as a file
    Empty,
    Truncated, // the file ends inside the header, or before its sound data begins
    NotWave, // not a RIFF WAVE file at all
    Damaged, // a RIFF WAVE file whose format chunk makes no sense
    DamagedSound, // a header that makes sense over data that holds no such sound
    Unsupported, // a sound format the device cannot play
};

// The error of a file the header reader refuses; the message (UTF-8) names the file.
class WaveHeaderError : public EMCIDeviceError {
public:
    WaveHeaderError(WaveFault fault, const std::string& message)
        : EMCIDeviceError(message)
        , fault_(fault)
    {
    }
    WaveFault fault() const { return fault_; }

private:
    WaveFault fault_;
};

class SoundFile;

// Reads the header of the file at path (UTF-8, as the file system spells it). Chunks before
// and between "fmt " and "data" are skipped, with the pad byte that follows an odd-sized chunk:
// the reader seeks over them, so a chunk of any size costs nothing. Only a regular file is
// read. Raises WaveHeaderError when the file cannot be played.
WaveHeader readWaveHeader(const std::string& path);
WaveHeader readWaveHeader(const SoundFile& file);

// Raises the error of a sound format that the device cannot play.
[[noreturn]] void refuseWaveFormat(const std::string& path, uint16_t encoding);

} // namespace vereskon
