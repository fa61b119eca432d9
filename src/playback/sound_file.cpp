/*
 * Opens the path once, in the constructor, and keeps the handle, size and fault that later calls
 * answer from.
 */
#include "sound_file.h"

#include "disc_source.h"

namespace vereskon {

namespace {

    SoundFile::Fault faultOf(OpenFault fault)
    {
        switch (fault) {
        case OpenFault::None:
            return SoundFile::Fault::None;
        case OpenFault::Missing:
            return SoundFile::Fault::Missing;
        case OpenFault::Directory:
            return SoundFile::Fault::Directory;
        case OpenFault::NotRegular:
            return SoundFile::Fault::NotRegular;
        case OpenFault::Unreadable:
            break;
        }
        // Unreadable breaks out to here, so a value outside the enum also reads as a fault, not as
        // None.
        return SoundFile::Fault::Unreadable;
    }

} // namespace

SoundFile::SoundFile(const std::string& path)
    : path_(path)
{
    OpenedFile opened = openDiscFile(path);
    fault_ = faultOf(opened.fault);
    file_ = std::move(opened.file);
    // Taken once; without a file both this and readAt give 0.
    size_ = file_ ? file_->size() : 0;
}

std::size_t SoundFile::readAt(uint64_t offset, void* into, std::size_t count) const
{
    return file_ ? file_->readAt(offset, into, count) : 0;
}

} // namespace vereskon
