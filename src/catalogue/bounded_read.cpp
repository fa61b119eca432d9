#include "bounded_read.h"

#include "disc_file.h"

#include <QFile>

namespace vereskon {

BoundedRead readRegularFile(const QString& path, size_t limit)
{
    BoundedRead result;
    // Opened only when it is a regular file: a FIFO is found out before anything is read.
    const OpenedFile opened = openLocalFile(QFile::encodeName(path).toStdString());
    if (!opened.file)
        return result;
    std::optional<std::string> bytes = readWhole(*opened.file, limit);
    if (bytes) {
        result.outcome = BoundedRead::Outcome::Read;
        result.bytes = std::move(*bytes);
        return result;
    }
    // A file that stops before the size it tells, within the bound, is one that cannot be
    // read; anything else went past the bound (a file of /proc tells a size of 0 and never
    // ends).
    const uint64_t size = opened.file->size();
    if (size == 0 || size > limit)
        result.outcome = BoundedRead::Outcome::TooLong;
    return result;
}

} // namespace vereskon
