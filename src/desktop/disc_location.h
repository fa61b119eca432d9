#pragma once

#include "mount_table.h"

#include <QString>
#include <QStringList>

namespace vereskon {

class ProgramSettings;

// Finds this run's disc: the folder given on the command line, the program's folder, the one
// mounted medium that holds a catalogue, or else the folder the user chooses. The disc found is
// remembered as the last one. When the user cancels the chooser, the program's folder is the
// answer: it holds no catalogue, so the player opens with the empty tree, as without a disc.
QString locateDisc(const QString& argumentFolder, const QString& programFolder,
    ProgramSettings& settings, const QStringList& mountPoints = readMountPoints());

// The name of the user who runs the program, for the desktop's per-user media folders.
QString currentUserName();

} // namespace vereskon
