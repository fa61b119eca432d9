#include "bounded_read.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vereskon {

namespace {

    // Reads are made in whole chunks: some files of /proc refuse a read of any other size.
    constexpr size_t kChunk = 64 * 1024;

    size_t wholeChunks(size_t bytes)
    {
        return (bytes + kChunk - 1) / kChunk * kChunk;
    }

    // Reads until the end or past limit, whichever comes first; false on an error.
    bool readUpTo(int fd, size_t limit, size_t sizeHint, std::string& bytes)
    {
        const size_t most = wholeChunks(limit + 1);
        bytes.resize(wholeChunks(std::min(sizeHint, limit) + 1));
        size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (have > limit)
                    break;
                bytes.resize(std::min(have * 2, most));
            }
            const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            if (got == 0)
                break;
            have += static_cast<size_t>(got);
        }
        bytes.resize(have);
        return true;
    }

} // namespace

BoundedRead readRegularFile(const QString& path, size_t limit)
{
    BoundedRead result;
    // Non-blocking, so that opening a FIFO does not wait for a writer; a regular file reads
    // as it always does.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat st { };
    std::string bytes;
    // A file of /proc tells a size of 0 and never ends: its size is a hint, never the bound.
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && readUpTo(fd, limit, static_cast<size_t>(std::max<off_t>(st.st_size, 0)), bytes);
    ::close(fd);
    if (!read)
        return result;
    if (bytes.size() > limit) {
        result.outcome = BoundedRead::Outcome::TooLong;
        return result;
    }
    result.outcome = BoundedRead::Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace vereskon
