#pragma once

#include "song_tree.h"

#include <string>
#include <vector>

namespace vereskon::testing {

// A tree as its lines with their attached names, "line|name", so that a failing check shows
// the whole tree; "<none>" marks an item without a name.
inline std::vector<std::string> linesWithNames(const SongTree& tree)
{
    std::vector<std::string> out;
    for (const TreeLine& line : tree.lines())
        out.push_back(line.text + '|' + (line.name ? *line.name : std::string("<none>")));
    return out;
}

} // namespace vereskon::testing
