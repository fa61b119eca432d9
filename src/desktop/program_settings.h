#pragma once

#include <QString>

namespace vereskon {

// The program's own small settings file, in the user's configuration folder beside the
// selection store but apart from it: the store's bytes belong to the song lists alone.
class ProgramSettings {
public:
    // The file in the user's configuration folder.
    static QString defaultPath();

    explicit ProgramSettings(QString path = defaultPath());

    // The folder of the disc last played, so that the folder chooser can start there; empty
    // when none was played yet.
    QString lastDiscFolder() const;
    // Writes the file only when the folder differs from the one it holds.
    void setLastDiscFolder(const QString& folder);

private:
    QString path_;
};

} // namespace vereskon
