#include "sound_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vereskon {

SoundFile::SoundFile(const std::string& path)
    : path_(path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is
    // checked on the opened descriptor, so nothing can be swapped in between.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) {
        fault_ = errno == ENOENT || errno == ENOTDIR ? Fault::Missing : Fault::Unreadable;
        return;
    }
    struct stat status { };
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        fault_ = S_ISDIR(status.st_mode) ? Fault::Directory : Fault::NotRegular;
        ::close(descriptor_);
        descriptor_ = -1;
        return;
    }
    size_ = static_cast<uint64_t>(status.st_size);
}

SoundFile::~SoundFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

SoundFile::SoundFile(SoundFile&& other) noexcept
    : path_(std::move(other.path_))
    , descriptor_(std::exchange(other.descriptor_, -1))
    , size_(other.size_)
    , fault_(other.fault_)
{
}

SoundFile& SoundFile::operator=(SoundFile&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
        fault_ = other.fault_;
    }
    return *this;
}

std::size_t SoundFile::readAt(uint64_t offset, void* into, std::size_t count) const
{
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got
            = ::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace vereskon
