#pragma once

#include "disc_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vereskon {

// A sound file of the disc opened for reading: a file of an open disc image, or a regular file
// of this computer (a FIFO, a device or a socket of that name would block the open, or a read,
// for as long as nobody writes to it).
//
// Reads take their offset with them (no shared file position), so the interface thread and a
// streaming thread may read one file in turn.
class SoundFile {
public:
    enum class Fault { None, Missing, Directory, NotRegular, Unreadable };

    // Opens path (UTF-8, as the file system spells it); fault() says why it is not open.
    explicit SoundFile(const std::string& path);

    bool isOpen() const { return file_ != nullptr; }
    Fault fault() const { return fault_; }
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }

    // Reads up to count bytes at offset; returns how many were read, 0 at the end or on error.
    std::size_t readAt(uint64_t offset, void* into, std::size_t count) const;

private:
    std::string path_;
    std::unique_ptr<DiscFile> file_;
    uint64_t size_ = 0;
    Fault fault_ = Fault::None;
};

} // namespace vereskon
