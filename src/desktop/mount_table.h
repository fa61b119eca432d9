#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vereskon {

// Where the system lists what is mounted, in the format of fstab(5).
inline constexpr const char* kMountTablePath = "/proc/self/mounts";

// The mount points that a mount table lists, in its order, with the table's octal escapes
// (\040 for a space in a disc's label) decoded.
QStringList mountPointsOf(const QByteArray& mountTable);

// The mount points of the table at path; none when it cannot be read.
QStringList readMountPoints(const QString& path = QString::fromLatin1(kMountTablePath));

} // namespace vereskon
