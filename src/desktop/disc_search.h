#pragma once

#include <QString>
#include <QStringList>

namespace vereskon {

// The catalogue's name on a disc; the disc's file system may give it in any letter case.
inline constexpr const char* kCatalogueName = "tracker.ini";

// Whether the folder, or the disc image of that name, holds the catalogue, in any letter case.
bool holdsCatalogue(const QString& folder);

// The folders under which the desktop mounts removable media and an administrator mounts
// discs by hand, for the given user.
QStringList mediaRoots(const QString& userName);

// The places a disc is looked for, in the order they are tried.
struct DiscPlaces {
    QString argumentFolder; // given on the command line, or empty
    QString programFolder; // the folder of the executable
    QString lastDisc; // the disc played last, as the settings remember it
    QStringList mountPoints; // what the mount table lists
    QStringList mediaRoots; // mount points count only at or one level under these
};

// The folder of the disc. A folder given on the command line is the disc or nothing: the user
// named it, and no other disc plays in its place. Without one, the first of the program's
// folder and the last disc that holds a catalogue, else the one mount point among the media
// that does. Empty when none or several mounted media hold a catalogue: then the user has to
// say which.
QString findDisc(const DiscPlaces& places);

} // namespace vereskon
