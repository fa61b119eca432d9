/*
 * Maps item numbers and rows to the topics that hold them, and back, without walking the whole
 * tree. Two binary indexed trees, one over item counts and one over visible rows, stand beside the
 * slots and their stored sizes. An erased topic leaves an empty slot of size 0, so slot numbers
 * hold until the slots are packed or cleared. Whoever changes a topic's items or open flags must
 * refresh its slot before the next lookup, as the sums don't notice by themselves.
 */
#include "song_tree_impl.h"

#include <algorithm>

namespace vereskon {

// --- sums over slots -------------------------------------------------------------------------
//
// A binary indexed tree: tree_[i] holds the sum of the slots (i - lowbit(i), i], 1-based.

void SlotSums::reset(int capacity, const std::vector<int>& values)
{
    capacity_ = capacity;
    tree_.assign(static_cast<size_t>(capacity) + 1, 0);
    total_ = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        tree_[i + 1] = values[i];
        total_ += values[i];
    }
    // Going upwards, an entry is complete before it is added to the next one that covers it, so
    // the build takes linear time.
    for (int i = 1; i <= capacity; ++i) {
        const int up = i + (i & -i);
        if (up <= capacity)
            tree_[static_cast<size_t>(up)] += tree_[static_cast<size_t>(i)];
    }
}

// Slots count from 0 and the tree from 1. With capacity 16, a change in slot 4 touches entries 5,
// 6, 8 and 16.
void SlotSums::add(int slot, int delta)
{
    // A song added to a closed topic changes no row count; nothing to walk then.
    if (delta == 0)
        return;
    total_ += delta;
    for (int i = slot + 1; i <= capacity_; i += i & -i)
        tree_[static_cast<size_t>(i)] += delta;
}

int SlotSums::before(int slot) const
{
    int sum = 0;
    for (int i = slot; i > 0; i -= i & -i)
        sum += tree_[static_cast<size_t>(i)];
    return sum;
}

// The target must lie in 1..total(); a larger one gives a slot past the last topic.
std::pair<int, int> SlotSums::locate(int target) const
{
    // capacity_ is a power of two, so the halving steps walk down the tree from its top.
    int pos = 0;
    int left = target;
    for (int step = capacity_; step > 0; step >>= 1) {
        const int next = pos + step;
        // Strictly less, so that empty slots are passed over: with sizes 3, 0, 4, target 4 ends at
        // slot 2 with 3 in front, while target 3 stays in slot 0.
        if (next <= capacity_ && tree_[static_cast<size_t>(next)] < left) {
            pos = next;
            left -= tree_[static_cast<size_t>(next)];
        }
    }
    return { pos, target - left };
}

// --- the topic sequence ----------------------------------------------------------------------

namespace {

    constexpr int minimumCapacity = 16;

    // Doubling from 16 keeps the result a power of two, which the search in SlotSums needs. At
    // least half the slots are spare, so appends seldom rebuild the sums: 17 topics give 64.
    int capacityFor(int topics)
    {
        int capacity = minimumCapacity;
        while (capacity < 2 * topics)
            capacity *= 2;
        return capacity;
    }

    int itemsOf(const Topic& topic)
    {
        return static_cast<int>(topic.items.size());
    }

    int rowsOf(const Topic& topic)
    {
        return visibleCount(topic, 0, itemsOf(topic));
    }

} // namespace

TopicSequence::TopicSequence()
{
    clear();
}

TopicSequence::~TopicSequence() = default;

void TopicSequence::clear()
{
    slots_.clear();
    itemSize_.clear();
    rowSize_.clear();
    byText_.clear();
    live_ = 0;
    firstLive_ = 0;
    lastLive_ = -1;
    capacity_ = minimumCapacity;
    items_.reset(capacity_, {});
    rows_.reset(capacity_, {});
}

void TopicSequence::assign(std::vector<std::unique_ptr<Topic>> topics)
{
    slots_ = std::move(topics);
    pack(capacityFor(static_cast<int>(slots_.size())));
}

// Drops the empty slots, renumbers the rest and rebuilds the sums and the text index.
void TopicSequence::pack(int capacity)
{
    // Only the pointers move, so a Topic& stays valid, but slot numbers taken earlier do not.
    std::erase_if(slots_, [](const std::unique_ptr<Topic>& topic) { return !topic; });
    live_ = static_cast<int>(slots_.size());
    firstLive_ = 0;
    lastLive_ = live_ - 1;
    itemSize_.resize(slots_.size());
    rowSize_.resize(slots_.size());
    byText_.clear();
    byText_.reserve(slots_.size());
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        itemSize_[slot] = itemsOf(*slots_[slot]);
        rowSize_[slot] = rowsOf(*slots_[slot]);
        index(static_cast<int>(slot));
    }
    resizeSums(capacity);
}

void TopicSequence::resizeSums(int capacity)
{
    capacity_ = capacity;
    items_.reset(capacity, itemSize_);
    rows_.reset(capacity, rowSize_);
}

void TopicSequence::index(int slot)
{
    byText_[upperText(topicAt(slot)->items[0].text)].entries.push_back(slot);
}

Topic& TopicSequence::append(TreeItem topicItem)
{
    auto topic = std::make_unique<Topic>();
    topic->items.reserve(topicItemsReserved);
    topic->items.push_back(std::move(topicItem));
    return append(std::move(topic));
}

Topic& TopicSequence::append(std::unique_ptr<Topic> topic)
{
    // Slot numbers must stay below the capacity of the sums. Without an empty slot every
    // topic keeps its number, so the sums only need more room; otherwise packing makes it.
    if (slotCount() >= capacity_) {
        if (live_ == slotCount())
            resizeSums(capacityFor(live_ + 1));
        else
            pack(capacityFor(live_ + 1));
    }
    // Read only now, since packing may have lowered the slot count.
    const int slot = slotCount();
    const int items = itemsOf(*topic);
    const int rows = rowsOf(*topic);
    slots_.push_back(std::move(topic));
    itemSize_.push_back(items);
    rowSize_.push_back(rows);
    items_.add(slot, items);
    rows_.add(slot, rows);
    index(slot);
    if (live_++ == 0)
        firstLive_ = slot;
    lastLive_ = slot;
    return *slots_.back();
}

// The slot must hold a topic. Its text index entry stays behind and is recognised later by the
// empty slot.
std::unique_ptr<Topic> TopicSequence::erase(int slot)
{
    const size_t s = static_cast<size_t>(slot);
    items_.add(slot, -itemSize_[s]);
    rows_.add(slot, -rowSize_[s]);
    itemSize_[s] = 0;
    rowSize_[s] = 0;
    std::unique_ptr<Topic> topic = std::move(slots_[s]);
    if (--live_ == 0) {
        // With no topic left, numbering starts again at slot 0; the topic to return has already
        // been moved out.
        clear();
        return topic;
    }
    // Both walks end, because at least one topic is still live here.
    while (!slots_[static_cast<size_t>(firstLive_)])
        ++firstLive_;
    while (!slots_[static_cast<size_t>(lastLive_)])
        --lastLive_;
    return topic;
}

void TopicSequence::refresh(int slot)
{
    const size_t s = static_cast<size_t>(slot);
    const Topic& topic = *slots_[s];
    const int items = itemsOf(topic);
    const int rows = rowsOf(topic);
    // The sums take the difference from the stored sizes, so those are overwritten only
    // afterwards.
    items_.add(slot, items - itemSize_[s]);
    rows_.add(slot, rows - rowSize_[s]);
    itemSize_[s] = items;
    rowSize_[s] = rows;
}

// Rebuilds both sums in one pass, which suits a change to many topics; unlike refresh, it accepts
// empty slots.
void TopicSequence::refreshAll()
{
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        itemSize_[slot] = slots_[slot] ? itemsOf(*slots_[slot]) : 0;
        rowSize_[slot] = slots_[slot] ? rowsOf(*slots_[slot]) : 0;
    }
    items_.reset(capacity_, itemSize_);
    rows_.reset(capacity_, rowSize_);
}

// With topics of 3 and 5 items, item 5 gives slot 1, first item 4 and index 1, the second topic's
// first song.
TopicSequence::Place TopicSequence::byItem(int n) const
{
    const auto [slot, before] = locate(items_, itemSize_, n);
    return { topicAt(slot), slot, before + 1, n - before - 1 };
}

TopicSequence::Place TopicSequence::byRow(int row) const
{
    // Rows count from 0 but the search counts units from 1. The sum returned is in rows, so the
    // first item's number has to come from the item sums.
    const auto [slot, before] = locate(rows_, rowSize_, row + 1);
    Topic* topic = topicAt(slot);
    return { topic, slot, firstItem(slot), indexAtLocalRow(*topic, row - before) };
}

int TopicSequence::before(const SlotSums& sums, const std::vector<int>& sizes, int slot) const
{
    // Slots in front of the first live one are empty and add nothing.
    if (slot == firstLive_)
        return 0;
    if (slot == lastLive_)
        return sums.total() - sizes[static_cast<size_t>(slot)];
    return sums.before(slot);
}

std::pair<int, int> TopicSequence::locate(
    const SlotSums& sums, const std::vector<int>& sizes, int target) const
{
    // Without a live topic lastLive_ is -1 and must not be used as an index. With sizes 3, 5, 2,
    // targets 1 to 3 and 9 to 10 are answered here, and 4 to 8 go to the search.
    if (live_ > 0) {
        if (target <= sizes[static_cast<size_t>(firstLive_)])
            return { firstLive_, 0 };
        const int beforeLast = sums.total() - sizes[static_cast<size_t>(lastLive_)];
        if (target > beforeLast)
            return { lastLive_, beforeLast };
    }
    return sums.locate(target);
}

// The key must come from upperText, as the index is built with it. Entries are in ascending slot
// order, so the first live one is the topic shown first.
int TopicSequence::findTopic(const std::string& key) const
{
    const auto found = byText_.find(key);
    if (found == byText_.end())
        return -1;
    Bucket& bucket = found->second;
    // Entries of deleted topics are dropped here, from the front, rather than at deletion.
    while (bucket.head < bucket.entries.size() && !topicAt(bucket.entries[bucket.head]))
        ++bucket.head;
    return bucket.head < bucket.entries.size() ? bucket.entries[bucket.head] : -1;
}

} // namespace vereskon
