#include "disc_location.h"

#include "disc_chooser.h"
#include "disc_search.h"
#include "program_settings.h"

#include <pwd.h>
#include <unistd.h>

namespace vereskon {

QString locateDisc(const QString& argumentFolder, const QString& programFolder,
    ProgramSettings& settings, const QStringList& mountPoints)
{
    QString disc
        = findDisc({ argumentFolder, programFolder, mountPoints, mediaRoots(currentUserName()) });
    if (disc.isEmpty())
        disc = askForDisc(chooserStartFolder(settings.lastDiscFolder()));
    if (disc.isEmpty())
        return programFolder;
    settings.setLastDiscFolder(disc);
    return disc;
}

QString currentUserName()
{
    // The account's own name: $USER may be missing or stale under sudo and in services.
    if (const passwd* account = getpwuid(getuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace vereskon
