#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vereskon {

// One entry of a directory of an image, with the name the disc gives it: the Joliet or Rock
// Ridge name where there is one, else the primary name without its ";1" version.
struct ImageEntry {
    QString name;
    std::string raw; // the name as the file system library spells it, to walk the tree by
    bool directory = false;
    uint32_t sector = 0; // the first sector of the extent
    uint64_t size = 0;
};

// The sectors and directories of an image, through the file system library. Not thread-safe:
// the caller serialises every call.
class ImageMedium {
public:
    static constexpr uint32_t kSectorSize = 2048;

    virtual ~ImageMedium() = default;
    // The entries of the directory at rawPath ("/" or "/NAME/..."), or nothing when it cannot
    // be read.
    virtual std::optional<std::vector<ImageEntry>> list(const std::string& rawPath) = 0;
    // Reads count whole sectors from sector on; false when any of them cannot be read.
    virtual bool read(uint32_t sector, void* into, uint32_t count) = 0;

    // Where a directory's records are.
    struct Extent {
        uint32_t sector = 0;
        uint32_t size = 0;
    };

protected:
    // Whether the directory there can be handed to the library: it is read, and its records
    // checked, first.
    bool soundDirectory(const std::optional<Extent>& extent);
};

// The medium of an image file; throws DiscError with the reason, naming the file.
std::unique_ptr<ImageMedium> openImageMedium(const std::string& path);

// The name a directory record gives, as shown: ";1" and a lone trailing dot dropped.
QString shownImageName(const char* raw);

} // namespace vereskon
