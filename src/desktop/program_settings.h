#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

class QSettings;

namespace vereskon {

// The program's own small settings file, in the user's configuration folder beside the
// selection store but apart from it: the store's bytes belong to the song lists alone.
class ProgramSettings {
public:
    // The file holds a folder or two; a file longer than this is none of the program's.
    static constexpr size_t kSettingsFileLimit = 64 * 1024;

    // The file in the user's configuration folder.
    static QString defaultPath();

    explicit ProgramSettings(QString path = defaultPath());
    ~ProgramSettings();

    // The folder of the disc last played, so that the folder chooser can start there; empty
    // when none was played yet.
    QString lastDiscFolder() const;
    // Writes the file only when the folder differs from the one it holds.
    void setLastDiscFolder(const QString& folder);

    // Start-up keeps what it would write until its window is shown: a first run's write and
    // its flush would hold the window back. Meanwhile the reads see the folder kept.
    void holdWrites();
    void writeHeld();

private:
    // The file through the settings library, or nothing where opening it could block or read
    // without end; every access goes through it.
    std::unique_ptr<QSettings> open() const;

    QString path_;
    mutable bool damageTold_ = false;
    bool holding_ = false;
    std::optional<QString> held_;
};

} // namespace vereskon
