#include "disc_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vereskon {

namespace {

    class LocalFile final : public DiscFile {
    public:
        LocalFile(int descriptor, uint64_t size)
            : descriptor_(descriptor)
            , size_(size)
        {
        }
        ~LocalFile() override { ::close(descriptor_); }
        LocalFile(const LocalFile&) = delete;
        LocalFile& operator=(const LocalFile&) = delete;

        uint64_t size() const override { return size_; }

        std::size_t readAt(uint64_t offset, void* into, std::size_t count) const override
        {
            auto* bytes = static_cast<char*>(into);
            std::size_t done = 0;
            while (done < count) {
                const ssize_t got = ::pread(
                    descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            return done;
        }

    private:
        int descriptor_;
        uint64_t size_;
    };

} // namespace

OpenedFile openLocalFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is
    // checked on the opened descriptor, so nothing can be swapped in between.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return { nullptr,
            errno == ENOENT || errno == ENOTDIR ? OpenFault::Missing : OpenFault::Unreadable };
    struct stat status { };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return { nullptr, S_ISDIR(status.st_mode) ? OpenFault::Directory : OpenFault::NotRegular };
    }
    return { std::make_unique<LocalFile>(descriptor, static_cast<uint64_t>(status.st_size)),
        OpenFault::None };
}

std::optional<std::string> readWhole(const DiscFile& file, uint64_t limit)
{
    // Read in whole pieces, past the limit where the file goes on: a file of /proc refuses
    // reads of odd sizes, and would look as if it ended there.
    constexpr std::size_t kPiece = 1 << 20;
    std::string bytes;
    uint64_t offset = 0;
    while (offset <= limit) {
        bytes.resize(static_cast<std::size_t>(offset) + kPiece);
        const std::size_t got = file.readAt(offset, bytes.data() + offset, kPiece);
        offset += got;
        if (got < kPiece) {
            bytes.resize(static_cast<std::size_t>(offset));
            // A read that stops before the size the file announces is a medium that fails.
            if (offset > limit || offset < file.size())
                return std::nullopt;
            return bytes;
        }
    }
    return std::nullopt;
}

} // namespace vereskon
