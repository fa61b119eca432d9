#include "file_lookup.h"

namespace vereskon {

std::optional<QString> existingNameInAnyCase(const QDir& folder, const QString& name)
{
    if (folder.exists(name))
        return name;
    // In the folder's sorted order, so that among several spellings the same one always wins.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

} // namespace vereskon
