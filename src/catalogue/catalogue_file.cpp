#include "catalogue_file.h"

#include "bounded_read.h"
#include "disc_source.h"

namespace vereskon {

std::shared_ptr<const ProfileFile> readCatalogueFile(
    const DiscSource& disc, const std::string& path)
{
    const OpenedFile opened = disc.open(path);
    if (!opened.file) {
        if (opened.fault == OpenFault::Unreadable)
            throw ProfileUnreadableError("Не удаётся прочитать файл «" + path + "»");
        return std::make_shared<const ProfileFile>();
    }
    // A file that stops before its size is no proof of its length: it is read to the bound
    // first, and then its size tells a damaged medium from a long file.
    auto bytes = readWhole(*opened.file, kProfileFileLimit);
    if (!bytes) {
        if (opened.file->size() <= kProfileFileLimit && opened.file->size() > 0)
            throw ProfileUnreadableError("Не удаётся прочитать файл «" + path + "» до конца");
        throw ProfileDamagedError(QString::fromStdString(path));
    }
    return std::make_shared<const ProfileFile>(std::move(*bytes));
}

} // namespace vereskon
