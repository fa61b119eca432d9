#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vereskon {

// One file of the disc, open for reading only. Reads take their offset with them (there is
// no shared file position), so the interface thread and a streaming thread may read one file
// in turn.
class DiscFile {
public:
    virtual ~DiscFile() = default;

    virtual uint64_t size() const = 0;
    // Reads up to count bytes at offset; returns how many were read: fewer at the end of the
    // file, and fewer (down to 0) where the medium cannot be read.
    virtual std::size_t readAt(uint64_t offset, void* into, std::size_t count) const = 0;
};

// Why a file could not be opened.
enum class OpenFault { None, Missing, Directory, NotRegular, Unreadable };

struct OpenedFile {
    std::unique_ptr<DiscFile> file; // null when fault is not None
    OpenFault fault = OpenFault::None;
};

// A file of this computer's file system, opened only when it is a regular file: a FIFO, a
// device or a socket of that name would block the open, or a read, for as long as nobody
// writes to it.
OpenedFile openLocalFile(const std::string& path);

// The whole of a file that holds at most limit bytes, or nothing when it holds more or cannot
// be read to its end. The size a file system reports is not trusted: files of /proc report
// none and never end.
std::optional<std::string> readWhole(const DiscFile& file, uint64_t limit);

} // namespace vereskon
