#pragma once

#include "profile_file.h"

#include <memory>
#include <string>

namespace vereskon {

class DiscSource;

// The catalogue at path, a path the disc's find gave: a file of the disc's folder or of its
// image. A missing catalogue, or one that is not a regular file, reads as an empty one, as
// any profile file does. One longer than any profile file (kProfileFileLimit: a link to a
// file of /proc that never ends, say) throws ProfileDamagedError; one whose medium fails
// before its end throws ProfileUnreadableError. Both name the file.
std::shared_ptr<const ProfileFile> readCatalogueFile(
    const DiscSource& disc, const std::string& path);

class ProfileUnreadableError : public ReportedError {
public:
    using ReportedError::ReportedError;
};

} // namespace vereskon
