#pragma once

#include <QDir>
#include <QString>
#include <optional>

namespace vereskon {

// The name under which a file or folder called name lies in folder: name itself where it
// exists as written, else the first entry that equals it without regard to letter case, as
// the file systems of Windows and of many discs match names; nothing where there is none.
std::optional<QString> existingNameInAnyCase(const QDir& folder, const QString& name);

} // namespace vereskon
