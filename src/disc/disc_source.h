#pragma once

#include "disc_file.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

namespace vereskon {

// A disc that cannot be opened: the message, in Russian, names its file.
class DiscError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path as the catalogue writes it (Windows style), taken apart.
struct WindowsPath {
    bool onTheDisc = true; // relative, or after a drive letter: from the disc's root
    QStringList components; // as written, "." and ".." included, no empty ones
    QString written; // with '/' for every separator and no drive letter
};
WindowsPath splitWindowsPath(const QString& cataloguePath);

// Where everything the program reads from the disc comes from: the catalogue, the sounds and
// the slides. The disc is a folder or an image file; the rest of the program never knows
// which. Files are found by the paths the catalogue writes, with the disc's own rules:
// a backslash separates, and a name that does not exist as written is matched without regard
// to letter case.
class DiscSource {
public:
    virtual ~DiscSource() = default;

    // The folder or image file that is the disc (UTF-8, no separator at its end).
    virtual const std::string& location() const = 0;
    // The path on this disc of a path from the catalogue: location() followed by the names as
    // the disc spells them. A path that cannot be matched comes back joined as written, so
    // that opening it fails with the file's own name.
    virtual std::string find(const QString& cataloguePath) = 0;
    // Opens a path that find gave. Safe to call from any thread.
    virtual OpenedFile open(const std::string& path) const = 0;
};

// Whether a file of this name is taken for a disc image: .iso, .cue or .bin in any case.
bool isDiscImageName(const QString& name);

// The disc at location: a folder, or a disc image file. An image stays registered while it
// is open, so that openDiscFile reaches its files. Throws DiscError for an image that cannot
// be read; a folder never fails here (its files may still be missing).
std::shared_ptr<DiscSource> openDisc(const std::string& location);

// The image at location as a disc with no files at all, for an image that could not be read:
// its paths name the image, and none of them reaches this computer's file system.
std::shared_ptr<DiscSource> noDisc(const std::string& location);

// Opens a path that some disc's find gave: a file inside an open image, or else one of this
// computer's file system. For readers that are handed a path only, as the media device is.
OpenedFile openDiscFile(const std::string& path);

} // namespace vereskon
