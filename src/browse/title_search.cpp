#include "title_search.h"

#include "ansi_text.h"
#include "song_tree.h"

#include <algorithm>

namespace vereskon {

TitleSearch::TitleSearch(SongTree& tree)
    : tree_(tree)
{
}

void TitleSearch::find(std::string_view typed)
{
    SearchText = ansiUpper(typed);
    searchRange(1, tree_.count());
}

void TitleSearch::findNext()
{
    if (SearchText.empty())
        return;
    // Before the first hit SearchNext is still 0, which names no item: the search then
    // covers the whole tree, as find would.
    searchRange(std::max(SearchNext, int32_t { 1 }), tree_.count());
}

bool TitleSearch::matches(int n) const
{
    if (SearchText.empty())
        return false;
    return ansiUpper(tree_.text(n)).find(SearchText) != std::string::npos;
}

void TitleSearch::revealAndSelect(int n)
{
    // Selecting a hidden song selects its topic; opening that topic shows the song, which
    // can then be selected itself. A found topic opens as well.
    tree_.select(n);
    tree_.open(tree_.selectedItem());
    tree_.select(n);
}

void TitleSearch::searchRange(int first, int last)
{
    for (int n = first; n <= last; ++n) {
        if (matches(n)) {
            revealAndSelect(n);
            SearchNext = n + 1;
            return;
        }
    }
}

} // namespace vereskon
