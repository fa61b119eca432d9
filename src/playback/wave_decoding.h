#pragma once

#include "wave_header.h"

#include <string>

namespace vereskon {

// How the sound of a wave file's data chunk becomes raw audio in GStreamer.
struct WaveDecoding {
    std::string caps; // what the data chunk holds, as GStreamer caps
    std::string decoder; // the elements that turn it into raw audio ("a ! b"); empty for raw
};

// The decoding of the header's format, from the elements that are installed. Raises
// WaveHeaderError (Unsupported) when none of them decodes it. GStreamer must be initialised.
WaveDecoding decodingFor(const WaveHeader& header, const std::string& path);

} // namespace vereskon
