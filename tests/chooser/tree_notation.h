#pragma once

#include "song_tree.h"

#include <string>
#include <string_view>

namespace vereskon::testing {

// A tree in its text form, one item a line: "A" is a topic, "\tx" a song of the topic above.
// Every item is named after its text ("A.n"); "A|pic" gives it the name "pic" instead. The
// same form comes back from treeText, which writes a name only where it is not the default,
// so a table shows at a glance whose name an item carries.
inline std::string defaultName(std::string_view text)
{
    return std::string(text) + ".n";
}

inline std::string_view withoutTabs(std::string_view line)
{
    const size_t start = line.find_first_not_of('\t');
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

inline LineList notationLines(std::string_view notation)
{
    LineList lines;
    while (!notation.empty()) {
        const size_t end = notation.find('\n');
        std::string_view line = notation.substr(0, end);
        notation = end == std::string_view::npos ? std::string_view() : notation.substr(end + 1);
        const size_t bar = line.find('|');
        const std::string_view text = line.substr(0, bar);
        lines.push_back({ std::string(text),
            makeName(bar == std::string_view::npos ? defaultName(withoutTabs(text))
                                                   : std::string(line.substr(bar + 1))) });
    }
    return lines;
}

inline void buildTree(SongTree& tree, std::string_view notation)
{
    tree.copyLines(notationLines(notation));
}

inline std::string treeText(const SongTree& tree)
{
    std::string result;
    for (int k = 0; k < tree.count(); ++k) {
        if (k > 0)
            result += '\n';
        const std::string line = tree.line(k);
        result += line;
        const AttachedName name = tree.lineName(k);
        if (!name)
            result += "|<none>";
        else if (*name != defaultName(withoutTabs(line)))
            result += '|' + *name;
    }
    return result;
}

} // namespace vereskon::testing
