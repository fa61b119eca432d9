/*
 * Works out parents, subtrees, visibility and rows inside one topic, whose items lie in a single
 * vector in outline order: the topic at index 0 and an item's descendants straight after it.
 * Levels and open flags give the answers. A topic without the deep flag holds only level 2 songs
 * below itself, so several functions can compute instead of scan. TreeBuilder::append sets that
 * flag and relies on its callers for the order.
 */
#include "ansi_text.h"
#include "song_tree_impl.h"

#include <algorithm>
#include <array>

namespace vereskon {

// --- one topic -------------------------------------------------------------------------------
//
// An open item always has open ancestors (opening needs an open parent, closing closes
// everything below), so an item is visible exactly when its parent is open.

namespace {

    int topicSize(const Topic& topic)
    {
        return static_cast<int>(topic.items.size());
    }

    // Calls visit(index, visible) for the items of a deep topic up to end, in order.
    template <typename Visit> void scanDeep(const Topic& topic, int end, Visit visit)
    {
        // Holds the open flag of the latest item met at each level. In outline order the latest
        // item one level up is the parent: with levels 1, 2, 3, 2 the last item reads slot 1.
        // Levels index the array directly, hence the extra slot.
        std::array<bool, maxItemLevel + 1> openAtLevel {};
        for (int i = 0; i < end; ++i) {
            const TreeItem& item = topic.items[static_cast<size_t>(i)];
            const bool visible
                = item.level == 1 || openAtLevel[static_cast<size_t>(item.level - 1)];
            openAtLevel[static_cast<size_t>(item.level)] = item.open;
            if (!visit(i, visible))
                return;
        }
    }

} // namespace

int parentIndex(const Topic& topic, int index)
{
    if (index == 0)
        return -1;
    const int level = topic.items[static_cast<size_t>(index)].level;
    if (level == 2)
        return 0;
    // Stops before index 0, since the topic is the answer when no item in between has a lower
    // level.
    for (int i = index - 1; i > 0; --i) {
        if (topic.items[static_cast<size_t>(i)].level < level)
            return i;
    }
    return 0;
}

int subtreeEnd(const Topic& topic, int index)
{
    if (index == 0)
        return topicSize(topic);
    if (!topic.deep)
        return index + 1;
    const int level = topic.items[static_cast<size_t>(index)].level;
    int end = index + 1;
    while (end < topicSize(topic) && topic.items[static_cast<size_t>(end)].level > level)
        ++end;
    return end;
}

bool isVisibleIn(const Topic& topic, int index)
{
    return index == 0 || topic.items[static_cast<size_t>(parentIndex(topic, index))].open;
}

int visibleCount(const Topic& topic, int begin, int end)
{
    if (!topic.deep) {
        // The topic at index 0 is no song, so songs count from 1 at the earliest: begin 0 and end
        // 5 in an open topic give 4 songs plus the topic, 5 in all.
        const int songs = topic.items[0].open ? std::max(end - std::max(begin, 1), 0) : 0;
        return (begin == 0 && end > 0 ? 1 : 0) + songs;
    }
    int visibleItems = 0;
    scanDeep(topic, end, [&](int i, bool visible) {
        if (visible && i >= begin)
            ++visibleItems;
        return true;
    });
    return visibleItems;
}

int localRowOf(const Topic& topic, int index)
{
    if (!isVisibleIn(topic, index))
        return -1;
    return visibleCount(topic, 0, index);
}

// Expects a row that is shown: in a deep topic a row past the last visible item yields 0, the
// topic.
int indexAtLocalRow(const Topic& topic, int row)
{
    if (!topic.deep)
        return row;
    int found = 0;
    int seen = 0;
    scanDeep(topic, topicSize(topic), [&](int i, bool visible) {
        if (visible && seen++ == row) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

int visibleAncestorIndex(const Topic& topic, int index)
{
    while (!isVisibleIn(topic, index))
        index = parentIndex(topic, index);
    return index;
}

bool hasChildrenAt(const Topic& topic, int index)
{
    const size_t next = static_cast<size_t>(index) + 1;
    return next < topic.items.size()
        && topic.items[next].level > topic.items[static_cast<size_t>(index)].level;
}

// --- letter case -----------------------------------------------------------------------------

unsigned char upperByte(unsigned char byte)
{
    return ansiUpperByte(byte);
}

std::string upperText(std::string_view text)
{
    return ansiUpper(text);
}

// --- building --------------------------------------------------------------------------------

void TreeBuilder::append(std::string text, AttachedName name, int level)
{
    // Checked before anything changes, so a throw leaves the topics built so far as they were. A
    // level above 1 needs a topic to be there already.
    if (level > maxItemLevel)
        throw OutlineError("Maximum outline depth exceeded");
    TreeItem item { std::move(text), std::move(name), level, false };
    if (level == 1) {
        topics_.push_back(std::make_unique<Topic>());
        topics_.back()->items.reserve(topicItemsReserved);
    } else if (level > 2) {
        topics_.back()->deep = true;
    }
    topics_.back()->items.push_back(std::move(item));
    lastLevel_ = level;
}

} // namespace vereskon
