#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vereskon {

class SongTree;

// Finds an item of the main song tree by a part of its text, without regard to letter case,
// and finds the next such item after the last hit. Topics and songs are searched alike; a hit
// inside a closed topic opens that topic. Neither command wraps round or reports a miss.
class TitleSearch {
public:
    explicit TitleSearch(SongTree& tree);

    // Find: remembers the confirmed text (CP1251, as typed, spaces kept) and selects the first
    // item from the top whose text contains it.
    void find(std::string_view typed);
    // Find next: the next item from SearchNext on; nothing while no text has been confirmed.
    void findNext();

    // Whether item n's text contains SearchText; an empty SearchText matches nothing.
    bool matches(int n) const;
    // Selects item n and opens what hid it, so that it shows as the selected row.
    void revealAndSelect(int n);

    // The last confirmed text in ANSI upper case; kept across searches and tree changes.
    std::string SearchText;
    // The item number at which find-next resumes: the last hit plus 1, 0 before any hit.
    int32_t SearchNext = 0;

private:
    void searchRange(int first, int last);

    SongTree& tree_;
};

} // namespace vereskon
