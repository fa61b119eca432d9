#include "disc_location.h"

#include "disc_chooser.h"
#include "disc_search.h"
#include "profile_file.h"
#include "program_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace vereskon {

namespace {

    // The folder the user named is no disc: said on the terminal and in a box, and the chooser
    // opens there, so the user picks the disc near where it was looked for.
    QString askInsteadOf(const QString& notADisc, const QStringList& roots)
    {
        const QString text = QStringLiteral("vereskon: ") + missingCatalogueText(notADisc) + u'\n';
        std::fputs(text.toUtf8().constData(), stderr);
        std::fflush(stderr);
        explainMissingCatalogue(notADisc);
        // An image opens the chooser beside it.
        return askForDisc(
            QFileInfo(notADisc).isDir() ? notADisc : QFileInfo(notADisc).path(), roots);
    }

} // namespace

DiscLocation locateDisc(const QString& argumentFolder, const QString& programFolder,
    ProgramSettings& settings, const QStringList& mountPoints)
{
    const QStringList roots = mediaRoots(currentUserName());
    const QString last = settings.lastDiscFolder();
    QString disc = findDisc({ argumentFolder, programFolder, last, mountPoints, roots });
    if (disc.isEmpty() && !argumentFolder.isEmpty())
        disc = askInsteadOf(argumentFolder, roots);
    else if (disc.isEmpty())
        disc = askForDisc(chooserStartFolder(last), roots);
    // Without a choice the folder stays one without a catalogue: the player then opens empty,
    // never on the program's own disc in place of the one the user named.
    if (disc.isEmpty())
        return { argumentFolder.isEmpty() ? programFolder : argumentFolder, false };
    settings.setLastDiscFolder(disc);
    return { disc, true };
}

QString askForAnotherDisc(const QString& currentDisc, ProgramSettings& settings)
{
    const QString disc = askForDisc(chooserStartFolder(currentDisc), mediaRoots(currentUserName()));
    if (disc.isEmpty() || disc == QDir::cleanPath(currentDisc))
        return {};
    settings.setLastDiscFolder(disc);
    return disc;
}

void startAgainOn(const QString& disc)
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray folder = QFile::encodeName(disc);
    // What the libraries left open (the X and bus connections, pipes) must not reach the new
    // start, which opens its own.
    if (DIR* open = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(open)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != dirfd(open))
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        closedir(open);
    }
    // The folder is absolute, so it cannot be taken for an option.
    char* const arguments[] = { const_cast<char*>(program.constData()),
        const_cast<char*>(folder.constData()), nullptr };
    execv(program.constData(), arguments);
    std::fprintf(
        stderr, "vereskon: не удаётся запустить программу заново: %s\n", std::strerror(errno));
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
