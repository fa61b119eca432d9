/*
 * Decodes a catalogue path to Unicode and leaves the matching to the disc source's find; a folder
 * is wrapped in a temporary source.
 */
#include "disc_paths.h"

#include "ansi_text.h"
#include "folder_source.h"

namespace vereskon {

std::string resolveDiscPath(DiscSource& disc, const std::string& cataloguePath)
{
    return disc.find(toUnicode(cataloguePath));
}

std::string resolveDiscPath(const std::string& programDir, const std::string& cataloguePath)
{
    FolderSource disc(programDir);
    return resolveDiscPath(disc, cataloguePath);
}

} // namespace vereskon
