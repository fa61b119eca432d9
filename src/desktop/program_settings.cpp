#include "program_settings.h"

#include "bounded_read.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <utility>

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

ProgramSettings::~ProgramSettings() = default;

// The settings library opens the file with a plain open and reads it whole, before a read and
// again before a write. It is let near the file only when that is safe: the file is missing,
// or a regular file within the bound. A FIFO, a folder or a device reads as no settings and is
// left alone; a file beyond the bound (or one that never ends, such as a link into /proc) is
// told as damaged once and left alone too.
std::unique_ptr<QSettings> ProgramSettings::open() const
{
    const BoundedRead read = readRegularFile(path_, kSettingsFileLimit);
    const bool missing = read.outcome == BoundedRead::Outcome::Missing && !QFileInfo(path_).exists()
        && !QFileInfo(path_).isSymLink();
    if (read.outcome == BoundedRead::Outcome::Read || missing)
        return std::make_unique<QSettings>(path_, QSettings::IniFormat);
    if (read.outcome == BoundedRead::Outcome::TooLong && !damageTold_) {
        damageTold_ = true;
        std::fprintf(stderr, "vereskon: файл настроек %s повреждён: он больше %zu КБ\n",
            qPrintable(path_), kSettingsFileLimit / 1024);
    }
    return nullptr;
}

QString ProgramSettings::lastDiscFolder() const
{
    if (held_)
        return *held_;
    const auto settings = open();
    return settings ? settings->value(kLastDiscFolder).toString() : QString();
}

void ProgramSettings::setLastDiscFolder(const QString& folder)
{
    // QSettings writes through a temporary file and a rename, so a crash leaves the old file.
    // A disc played again leaves the file alone: the write and its flush would cost every
    // start before the window shows.
    if (holding_) {
        held_ = folder;
        return;
    }
    const auto settings = open();
    if (!settings)
        return;
    if (settings->contains(kLastDiscFolder)
        && settings->value(kLastDiscFolder).toString() == folder)
        return;
    settings->setValue(kLastDiscFolder, folder);
}

void ProgramSettings::holdWrites()
{
    holding_ = true;
}

void ProgramSettings::writeHeld()
{
    holding_ = false;
    if (std::optional<QString> folder = std::exchange(held_, std::nullopt))
        setLastDiscFolder(*folder);
}

} // namespace vereskon
