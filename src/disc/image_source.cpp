/*
 * Serves the files of a disc image as a DiscSource, without unpacking them. openImage wraps the
 * medium in an ImageTree, which keeps directory listings, and an ImageSource, which maps catalogue
 * paths to paths under the image's own location. A path goes through find, which settles letter
 * case and dots, and then through open, which wants the exact spelling and returns an ImageFile
 * that reads sectors on demand. The source and its files share one tree, and so one medium, one
 * cache and one mutex, which the tree's callers lock.
 */
#include "image_source.h"

#include "image_medium.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace vereskon {

namespace {

    // The tree of an image, read one directory at a time as it is first needed and kept: an
    // image never changes while it is open. Every call takes the lock, since the medium reads
    // through one file position.
    class ImageTree {
    public:
        explicit ImageTree(std::unique_ptr<ImageMedium> medium)
            : medium_(std::move(medium))
        {
        }

        // The directory at the given names from the root; nothing when it cannot be read.
        const std::vector<ImageEntry>* directory(const QStringList& names)
        {
            // Holds the raw spelling of each entry, closed by a slash, and serves both as the
            // medium's argument and as the cache key. For entries whose raw names are A and then
            // B, the listings asked for are "/", "/A/" and "/A/B/".
            std::string raw = "/";
            const std::vector<ImageEntry>* entries = listing(raw);
            for (const QString& name : names) {
                const ImageEntry* entry = entries ? exactly(*entries, name) : nullptr;
                if (!entry || !entry->directory)
                    return nullptr;
                raw += entry->raw + '/';
                entries = listing(raw);
            }
            return entries;
        }

        static const ImageEntry* exactly(
            const std::vector<ImageEntry>& entries, const QString& name)
        {
            const auto found = std::find_if(entries.begin(), entries.end(),
                [&](const ImageEntry& entry) { return entry.name == name; });
            return found == entries.end() ? nullptr : &*found;
        }

        // The exact spelling wins, so Song.wav and SONG.WAV in one directory each stay reachable
        // by their own name; a third spelling gets whichever is listed first.
        static const ImageEntry* inAnyCase(
            const std::vector<ImageEntry>& entries, const QString& name)
        {
            if (const ImageEntry* entry = exactly(entries, name))
                return entry;
            const auto found
                = std::find_if(entries.begin(), entries.end(), [&](const ImageEntry& entry) {
                      return entry.name.compare(name, Qt::CaseInsensitive) == 0;
                  });
            return found == entries.end() ? nullptr : &*found;
        }

        bool read(uint32_t sector, void* into, uint32_t count)
        {
            return medium_->read(sector, into, count);
        }

        // Locked by ImageFile and ImageSource around a whole read or lookup. The tree's own
        // methods do not lock it, and must not: a std::mutex cannot be taken twice by one thread.
        std::mutex mutex;

    private:
        const std::vector<ImageEntry>* listing(const std::string& raw)
        {
            // A failed listing is kept as an empty optional, so the medium is not asked again.
            // Nothing is erased, and an unordered_map leaves its elements in place as it grows, so
            // the pointers handed out stay valid as long as the tree.
            auto found = listings_.find(raw);
            if (found == listings_.end()) {
                auto entries = medium_->list(raw);
                found = listings_.emplace(raw, std::move(entries)).first;
            }
            return found->second ? &*found->second : nullptr;
        }

        std::unique_ptr<ImageMedium> medium_;
        std::unordered_map<std::string, std::optional<std::vector<ImageEntry>>> listings_;
    };

    // A file of the image, read in place through the sectors of its extent.
    class ImageFile final : public DiscFile {
    public:
        ImageFile(std::shared_ptr<ImageTree> tree, uint32_t sector, uint64_t size)
            : tree_(std::move(tree))
            , sector_(sector)
            , size_(size)
        {
        }

        uint64_t size() const override { return size_; }

        std::size_t readAt(uint64_t offset, void* into, std::size_t count) const override
        {
            // Besides answering a read past the end, this keeps size_ - offset below from wrapping
            // round.
            if (offset >= size_)
                return 0;
            count = static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset));
            auto* bytes = static_cast<unsigned char*>(into);
            std::size_t done = 0;
            const std::lock_guard lock(tree_->mutex);
            bool oneByOne = false;
            while (done < count) {
                const uint64_t at = offset + done;
                // With sectors of 2048 bytes, offset 3000 and count 5000 start 952 bytes into the
                // file's second sector. The piece then spans (952 + 5000 + 2047) / 2048 = 3
                // sectors, and the memcpy skips the first 952 bytes.
                const uint32_t within = static_cast<uint32_t>(at % kSector);
                const uint64_t first = sector_ + at / kSector;
                // Whole sectors go straight to the reader's buffer; a piece of one goes
                // through a sector of our own.
                const bool direct = within == 0 && count - done >= kSector;
                const uint64_t wanted = direct ? (count - done) / kSector
                                               : (within + count - done + kSector - 1) / kSector;
                const uint32_t sectors = oneByOne
                    ? 1
                    : static_cast<uint32_t>(
                        std::min<uint64_t>(direct ? kDirectSectors : kPieceSectors, wanted));
                // The sum is made in 64 bits, so an extent that runs beyond 32-bit sector numbers
                // ends the read short instead of wrapping to the start of the image.
                if (first + sectors > uint64_t { UINT32_MAX })
                    break;
                unsigned char* target = direct ? bytes + done : piece_.data();
                // Where a run of sectors fails, the file is read up to the first bad one.
                if (!tree_->read(static_cast<uint32_t>(first), target, sectors)) {
                    // The first failure only switches to single sectors and tries the same place
                    // again, for the rest of this call. A failure in that mode ends the read, and
                    // the bytes before it are still returned.
                    if (oneByOne)
                        break;
                    oneByOne = true;
                    continue;
                }
                // The last sector may hold more than was asked for. At least one sector was read
                // and within is less than a sector, so take is above zero and the loop moves on.
                const std::size_t take = std::min<std::size_t>(
                    count - done, std::size_t { sectors } * kSector - within);
                if (!direct)
                    std::memcpy(bytes + done, piece_.data() + within, take);
                done += take;
            }
            return done;
        }

    private:
        static constexpr uint32_t kSector = ImageMedium::kSectorSize;
        // Also the size of piece_: a read through that buffer must not ask for more sectors than
        // this.
        static constexpr uint32_t kPieceSectors = 64;
        static constexpr uint32_t kDirectSectors = 1024;

        // Shared ownership lets an opened file go on reading after its ImageSource is gone.
        std::shared_ptr<ImageTree> tree_;
        uint32_t sector_;
        uint64_t size_;
        // Guarded by the tree's lock, like the medium it is read from.
        mutable std::vector<unsigned char> piece_
            = std::vector<unsigned char>(kPieceSectors * kSector);
    };

    class ImageSource final : public DiscSource {
    public:
        ImageSource(std::string location, std::unique_ptr<ImageMedium> medium)
            : location_(std::move(location))
            , tree_(std::make_shared<ImageTree>(std::move(medium)))
        {
        }

        const std::string& location() const override { return location_; }

        // Walks the components from the root, replacing each with the image's own spelling, so
        // that open can match exactly. When a step fails, the path comes back as it was written,
        // under the image's location.
        std::string find(const QString& cataloguePath) override
        {
            // An image has no other file system: a path from its root is one of the image.
            const WindowsPath path = splitWindowsPath(cataloguePath);
            const std::string asWritten
                = location_ + '/' + path.components.join(u'/').toStdString();
            QStringList matched;
            const std::lock_guard lock(tree_->mutex);
            for (const QString& component : path.components) {
                if (component == u".")
                    continue;
                // Above the root lies nothing of the disc.
                if (component == u"..") {
                    if (matched.isEmpty())
                        return asWritten;
                    // Dots are resolved on the names matched so far: Music, .., Sound leaves only
                    // Sound, but Music must exist for the walk to get that far.
                    matched.removeLast();
                    continue;
                }
                const std::vector<ImageEntry>* entries = tree_->directory(matched);
                const ImageEntry* entry
                    = entries ? ImageTree::inAnyCase(*entries, component) : nullptr;
                if (!entry)
                    return asWritten;
                matched += entry->name;
            }
            return location_ + '/' + matched.join(u'/').toStdString();
        }

        OpenedFile open(const std::string& path) const override
        {
            // Comparing the slash as well keeps disc.iso2/a from passing for a path in disc.iso. A
            // path shorter than the prefix fails here too, so the substr below starts within the
            // string.
            if (path.compare(0, location_.size() + 1, location_ + '/') != 0)
                return { nullptr, OpenFault::Missing };
            QStringList names = QString::fromStdString(path.substr(location_.size() + 1))
                                    .split(u'/', Qt::SkipEmptyParts);
            // No names left means the image's root itself.
            if (names.isEmpty())
                return { nullptr, OpenFault::Directory };
            const QString name = names.takeLast();
            const std::lock_guard lock(tree_->mutex);
            const std::vector<ImageEntry>* entries = tree_->directory(names);
            const ImageEntry* entry = entries ? ImageTree::exactly(*entries, name) : nullptr;
            if (!entry)
                return { nullptr, OpenFault::Missing };
            if (entry->directory)
                return { nullptr, OpenFault::Directory };
            return { std::make_unique<ImageFile>(tree_, entry->sector, entry->size),
                OpenFault::None };
        }

        // The root must be readable for the image to be a disc at all.
        bool rootReadable()
        {
            const std::lock_guard lock(tree_->mutex);
            return tree_->directory({}) != nullptr;
        }

    private:
        std::string location_;
        std::shared_ptr<ImageTree> tree_;
    };

} // namespace

std::shared_ptr<DiscSource> openImage(const std::string& path)
{
    auto image = std::make_shared<ImageSource>(path, openImageMedium(path));
    // The root listing read by this check stays in the cache, where the first find or open picks
    // it up.
    if (!image->rootReadable())
        throw DiscError("Образ диска «" + path + "» повреждён: его корневая папка не читается");
    return image;
}

} // namespace vereskon
