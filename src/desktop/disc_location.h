#pragma once

#include "mount_table.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace vereskon {

class ProgramSettings;

// Where this run's disc paths start.
struct DiscLocation {
    QString folder; // the disc's folder, or the program's when there is no disc
    bool found = false; // whether the folder holds a catalogue
};

// Finds this run's disc: the folder given on the command line, else the program's folder, the
// last disc played, the one mounted medium that holds a catalogue, or else the folder the user
// chooses. A folder given that holds no catalogue is said to be no disc, and the chooser opens
// there. The disc found is remembered as the last one. When the user cancels the chooser, the
// folder given or the program's is the answer: it holds no catalogue, so the player opens with
// the empty tree, as without a disc.
DiscLocation locateDisc(const QString& argumentFolder, const QString& programFolder,
    ProgramSettings& settings, const QStringList& mountPoints = readMountPoints());

// Another disc, asked for while the player runs: the chooser starts at the current disc. The
// disc chosen becomes the last one; empty when the user cancels or chooses the disc that plays.
QString askForAnotherDisc(const QString& currentDisc, ProgramSettings& settings);

// Replaces the program by a new start of it on the disc, so that every part finds the disc as
// it does at a start. Call it once the windows are gone; it returns only when the start fails.
void startAgainOn(const QString& disc);

// The selection store of a run without a disc, kept apart from the user's for as long as it
// lives. Such a run opens with the empty tree; with the user's store its start-up would either
// fill the tree with songs that cannot play or, on a first run, store the empty tree as the
// user's choice, and the player would stay empty once the disc is there.
class StoreAsideFromTheUsers {
public:
    StoreAsideFromTheUsers();
    ~StoreAsideFromTheUsers();
    StoreAsideFromTheUsers(const StoreAsideFromTheUsers&) = delete;
    StoreAsideFromTheUsers& operator=(const StoreAsideFromTheUsers&) = delete;

private:
    QTemporaryDir folder_;
    std::string usersFolder_;
};

// The name of the user who runs the program, for the desktop's per-user media folders.
QString currentUserName();

} // namespace vereskon
