#pragma once

#include "disc_source.h"

#include <memory>
#include <string>

namespace vereskon {

// Opens a disc image: an ISO 9660 file (its primary volume, Joliet and Rock Ridge names), a
// CUE sheet with its BIN (raw Mode 1 or Mode 2 Form 1 sectors), or a raw BIN alone. The
// image is only ever read, and nothing is written beside it. Its files are read in place
// through the sectors of their extents. Throws DiscError, naming the file, for an image that
// cannot be read.
std::shared_ptr<DiscSource> openImage(const std::string& path);

} // namespace vereskon
