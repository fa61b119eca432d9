#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace vereskon {

// The most that a profile file of the program holds: a store of 65,535 items, or a catalogue
// of as many, with a kilobyte for each item's title and name, comes to 64 MiB. Anything
// longer is damaged, and a file that never ends (a link to a file of /proc) is refused at
// this bound instead of filling the memory.
inline constexpr size_t kProfileFileLimit = 64 * 1024 * 1024;

// A local file read whole, with a bound.
struct BoundedRead {
    enum class Outcome {
        Read, // bytes holds the file
        Missing, // no such file, unreadable, or not a regular file (a FIFO, a device, a folder)
        TooLong, // more than the bound: bytes is empty
    };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
};

// Reads the file at path if it is a regular file of at most limit bytes. The open never waits:
// a FIFO is found out before anything is read from it.
BoundedRead readRegularFile(const QString& path, size_t limit);

} // namespace vereskon
