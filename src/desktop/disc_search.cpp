/*
 * Tests folders, mount points and disc image files for the catalogue and picks the one to play
 * from. findDisc tries its candidates in a fixed order and asks holdsCatalogue about each, which
 * lists a folder's files or opens a regular file as a disc image. Nothing is kept between calls,
 * so every answer reflects the file system at that moment.
 */
#include "disc_search.h"

#include "disc_source.h"

#include <QDir>
#include <QFileInfo>

namespace vereskon {

namespace {

    // With /media among the roots, /media and /media/disc count, but /media/disc/sub does not:
    // only the path itself and its direct parent are compared.
    bool isMediaMount(const QString& mountPoint, const QStringList& roots)
    {
        const QString parent = QFileInfo(mountPoint).path();
        return roots.contains(mountPoint) || roots.contains(parent);
    }

    QString discAmongMounts(const QStringList& mountPoints, const QStringList& roots)
    {
        QStringList discs;
        for (const QString& point : mountPoints) {
            // Without a trailing slash the path compares equal to the roots, and a folder the
            // table lists twice counts once instead of making the choice ambiguous.
            const QString folder = QDir::cleanPath(point);
            if (isMediaMount(folder, roots) && !discs.contains(folder) && holdsCatalogue(folder))
                discs += folder;
        }
        return discs.size() == 1 ? discs.front() : QString();
    }

    bool imageHoldsCatalogue(const QString& image)
    {
        try {
            const auto disc = openDisc(image.toStdString());
            return disc->open(disc->find(QString::fromLatin1(kCatalogueName))).file != nullptr;
        } catch (const DiscError&) {
            return false;
        }
    }

} // namespace

bool holdsCatalogue(const QString& folder)
{
    // QDir takes an empty path as the working directory, so an unset last disc would otherwise
    // test whatever folder the program was started in.
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isFile())
        return imageHoldsCatalogue(folder);
    // Name filters match without regard to letter case unless told otherwise.
    const QStringList names = QDir(folder).entryList(
        { QString::fromLatin1(kCatalogueName) }, QDir::Files | QDir::Hidden);
    return !names.isEmpty();
}

QStringList mediaRoots(const QString& userName)
{
    QStringList roots;
    if (!userName.isEmpty())
        roots << QStringLiteral("/media/") + userName << QStringLiteral("/run/media/") + userName;
    roots << QStringLiteral("/media") << QStringLiteral("/mnt");
    return roots;
}

QString findDisc(const DiscPlaces& places)
{
    if (!places.argumentFolder.isEmpty())
        return holdsCatalogue(places.argumentFolder) ? QDir::cleanPath(places.argumentFolder)
                                                     : QString();
    // The settings file is the user's to edit: only an absolute path says where a disc was.
    const QString last = QDir::isAbsolutePath(places.lastDisc) ? places.lastDisc : QString();
    for (const QString& folder : { places.programFolder, last }) {
        if (holdsCatalogue(folder))
            return QDir::cleanPath(folder);
    }
    return discAmongMounts(places.mountPoints, places.mediaRoots);
}

} // namespace vereskon
