#include "program_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace vereskon {

namespace {

    const QString kLastDiscFolder = QStringLiteral("Disc/LastFolder");

} // namespace

QString ProgramSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vereskon/vereskon.conf");
}

ProgramSettings::ProgramSettings(QString path)
    : path_(std::move(path))
{
}

QString ProgramSettings::lastDiscFolder() const
{
    return QSettings(path_, QSettings::IniFormat).value(kLastDiscFolder).toString();
}

void ProgramSettings::setLastDiscFolder(const QString& folder)
{
    // QSettings writes through a temporary file and a rename, so a crash leaves the old file.
    // A disc played again leaves the file alone: the write and its flush would cost every
    // start before the window shows.
    QSettings settings(path_, QSettings::IniFormat);
    if (settings.contains(kLastDiscFolder) && settings.value(kLastDiscFolder).toString() == folder)
        return;
    settings.setValue(kLastDiscFolder, folder);
}

} // namespace vereskon
