#pragma once

#include <string>

namespace vereskon {

// Starts the disc's audio codec installer, once, on the first run. Only a program of that
// name in the program's own folder is started, by its full path, without a shell and without
// waiting for it; never one found through a search path. Where the platform needs no codec
// installer, nothing is started. Whether it started is not reported.
void startCodecInstaller(const std::string& programDir);

} // namespace vereskon
