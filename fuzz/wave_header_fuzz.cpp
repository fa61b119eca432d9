// The RIFF WAVE header reader on any file: it refuses a file only with its own error, and a
// header it accepts describes sound that lies inside the file.

#include "fuzz_support.h"
#include "wave_header.h"

#include <string>

using namespace vereskon;
using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzing::scratchFolder() + "/song.wav";
    fuzzing::writeFile(path, fuzzing::asBytes(data, size));
    WaveHeader header;
    try {
        header = readWaveHeader(path);
    } catch (const WaveHeaderError& error) {
        require(
            std::string(error.what()).find(path) != std::string::npos, "a refusal names the file");
        return 0;
    }
    require(header.dataOffset <= size, "the sound starts inside the file");
    require(header.dataOffset + header.dataSize <= size, "the sound ends inside the file");
    require(header.channels > 0 && header.sampleRate > 0 && header.byteRate > 0
            && header.blockAlign > 0,
        "an accepted format has no zero in it");
    require(header.lengthMs() >= 0, "the length is never negative");
    return 0;
}
