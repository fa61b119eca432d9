// Readers of one unchanged file share one parse of it.
//
// At start-up three readers want the selection store: the first-run flag, the chosen list
// and the chooser's left-out list. A store of 65,535 items is megabytes of text; each reader
// reading and indexing it afresh tripled the cost. A reader now gets the copy that another
// one still holds, as long as the file has not changed since it was read: its size, time of
// change and identity on the disk are compared first.
#include "profile_file.h"

#include <QFile>
#include <sys/stat.h>
#include <vector>

namespace vereskon {

namespace {

    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec changed {};

        bool operator==(const FileStamp& other) const
        {
            return exists == other.exists && device == other.device && inode == other.inode
                && size == other.size && changed.tv_sec == other.changed.tv_sec
                && changed.tv_nsec == other.changed.tv_nsec;
        }
    };

    FileStamp stampOf(const QString& path)
    {
        struct stat info { };
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim };
    }

    struct SharedCopy {
        QString path;
        FileStamp stamp;
        std::weak_ptr<const ProfileFile> file;
    };

    // Only copies that a reader still holds are kept: the registry owns none of them.
    std::vector<SharedCopy>& copies()
    {
        static std::vector<SharedCopy> all;
        return all;
    }

} // namespace

std::shared_ptr<const ProfileFile> ProfileFile::loadShared(const QString& path)
{
    auto& all = copies();
    std::erase_if(all, [](const SharedCopy& copy) { return copy.file.expired(); });
    // Stamped before the read: a change made while it reads shows at the next look.
    const FileStamp stamp = stampOf(path);
    for (const SharedCopy& copy : all) {
        if (copy.path == path && copy.stamp == stamp) {
            if (auto file = copy.file.lock())
                return file;
        }
    }
    auto file = std::make_shared<const ProfileFile>(load(path));
    all.push_back({ path, stamp, file });
    return file;
}

} // namespace vereskon
