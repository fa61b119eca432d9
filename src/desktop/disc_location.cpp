#include "disc_location.h"

#include "disc_chooser.h"
#include "disc_search.h"
#include "profile_file.h"
#include "program_settings.h"

#include <pwd.h>
#include <unistd.h>

namespace vereskon {

DiscLocation locateDisc(const QString& argumentFolder, const QString& programFolder,
    ProgramSettings& settings, const QStringList& mountPoints)
{
    const QStringList roots = mediaRoots(currentUserName());
    QString disc = findDisc({ argumentFolder, programFolder, mountPoints, roots });
    if (disc.isEmpty())
        disc = askForDisc(chooserStartFolder(settings.lastDiscFolder()), roots);
    if (disc.isEmpty())
        return { programFolder, false };
    settings.setLastDiscFolder(disc);
    return { disc, true };
}

StoreAsideFromTheUsers::StoreAsideFromTheUsers()
    : usersFolder_(profileFolder())
{
    // Without a temporary folder the path would be empty and the store would land in "/".
    if (folder_.isValid())
        setProfileFolder(folder_.path().toStdString());
}

StoreAsideFromTheUsers::~StoreAsideFromTheUsers()
{
    setProfileFolder(usersFolder_);
}

QString currentUserName()
{
    // The account's own name: $USER may be missing or stale under sudo and in services.
    if (const passwd* account = getpwuid(getuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace vereskon
