#pragma once

#include <string>

namespace vereskon {

class DiscSource;

// Turns a path written in the catalogue (CP1251, Windows style) into a path of the disc
// (UTF-8). A backslash separates components; a relative path, or one that starts with a drive
// letter, is taken from the disc's root. Where the path does not exist as written, each
// component is matched without regard to letter case, as on the disc's own file system. A path
// that cannot be matched comes back joined as written, so that opening it fails with the
// file's own name.
std::string resolveDiscPath(DiscSource& disc, const std::string& cataloguePath);

// The same on the disc that is the folder programDir, the program's folder.
std::string resolveDiscPath(const std::string& programDir, const std::string& cataloguePath);

} // namespace vereskon
