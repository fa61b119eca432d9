// The RIFF WAVE header reader on any file: it refuses a file only with its own error, and a
// header it accepts describes sound that lies inside the file, with a length and a block
// layout that the feed can stream.

#include "wave_checks.h"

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
    fuzzing::requireUsableHeader(header, size);
    return 0;
}
