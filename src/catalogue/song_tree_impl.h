#pragma once

// The inside of SongTree, shared by its source files only.

#include "song_tree.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vereskon {

// The deepest level an item may have: a child below an item of this level fails.
inline constexpr int maxItemLevel = 256;

// Room that a new topic keeps for itself and its songs (a catalogue topic holds up to 15),
// so that adding its songs one by one does not move the items again and again.
inline constexpr size_t topicItemsReserved = 16;

struct TreeItem {
    std::string text;
    AttachedName name;
    int level = 1;
    bool open = false;
};

// A top-level item with every item below it, in display order: items[0] is the topic itself.
// New top-level items only ever come at the end of a tree, so a tree is a sequence of these.
struct Topic {
    std::vector<TreeItem> items;
    // Set once an item below level 2 is added. Topics of plain songs take the short ways.
    bool deep = false;
};

// Questions about the items of one topic; indices are positions in Topic::items.
int parentIndex(const Topic& topic, int index); // -1 for the topic itself
int subtreeEnd(const Topic& topic, int index); // one past the item's last descendant
bool isVisibleIn(const Topic& topic, int index);
int visibleCount(const Topic& topic, int begin, int end);
int localRowOf(const Topic& topic, int index); // -1 when hidden
int indexAtLocalRow(const Topic& topic, int row);
int visibleAncestorIndex(const Topic& topic, int index);
bool hasChildrenAt(const Topic& topic, int index);

// The CP1251 upper case used to compare lines without regard to letter case.
unsigned char upperByte(unsigned char byte);
std::string upperText(std::string_view text);

// Sums over a row of slots, with the search for the slot that holds a given unit.
class SlotSums {
public:
    void reset(int capacity, const std::vector<int>& values);
    void add(int slot, int delta);
    int before(int slot) const; // sum of the slots in front of slot
    int total() const { return total_; }
    // The slot that holds unit number target (1-based) and the sum in front of it.
    std::pair<int, int> locate(int target) const;

private:
    std::vector<int> tree_;
    int capacity_ = 0;
    int total_ = 0;
};

// The topics of a tree in display order, with item and row counts that find the topic of an
// item number or a row in logarithmic time. A deleted topic leaves an empty slot behind until
// the slots are packed again, so deletions at the front never shift the rest.
class TopicSequence {
public:
    struct Place {
        Topic* topic = nullptr;
        int slot = -1;
        int firstItem = 0; // number of the topic item
        int index = 0; // position in the topic
    };

    TopicSequence();
    ~TopicSequence();

    void clear();
    void assign(std::vector<std::unique_ptr<Topic>> topics);
    Topic& append(TreeItem topicItem);
    Topic& append(std::unique_ptr<Topic> topic);
    // Leaves the slot empty and hands the topic back.
    std::unique_ptr<Topic> erase(int slot);
    // Brings the counts up to date after the items or open flags of the topic changed.
    void refresh(int slot);
    void refreshAll();

    int itemCount() const { return items_.total(); }
    int rowCount() const { return rows_.total(); }
    int slotCount() const { return static_cast<int>(slots_.size()); }
    Topic* topicAt(int slot) const { return slots_[static_cast<size_t>(slot)].get(); }
    int firstItem(int slot) const { return before(items_, itemSize_, slot) + 1; }
    int firstRow(int slot) const { return before(rows_, rowSize_, slot); }
    Place byItem(int n) const; // 1 <= n <= itemCount()
    Place byRow(int row) const; // 0 <= row < rowCount(); index is the local row's item
    // The slot of the first topic whose upper-cased text is key; -1 when there is none.
    int findTopic(const std::string& key) const;

private:
    struct Bucket {
        std::vector<int> entries; // slots, ascending
        size_t head = 0; // entries in front of it belong to deleted topics
    };

    void pack(int capacity);
    void resizeSums(int capacity);
    void index(int slot);
    // The sums with a short way for the first and the last topic, where the chooser and
    // the loaders do most of their work.
    int before(const SlotSums& sums, const std::vector<int>& sizes, int slot) const;
    std::pair<int, int> locate(
        const SlotSums& sums, const std::vector<int>& sizes, int target) const;

    std::vector<std::unique_ptr<Topic>> slots_;
    std::vector<int> itemSize_;
    std::vector<int> rowSize_;
    SlotSums items_;
    SlotSums rows_;
    int live_ = 0;
    int capacity_ = 0;
    int firstLive_ = 0;
    int lastLive_ = -1;
    mutable std::unordered_map<std::string, Bucket> byText_;
};

// Collects items appended at the end of a tree for the bulk fills.
class TreeBuilder {
public:
    int lastLevel() const { return lastLevel_; }
    // Appends an item one level below lastLevel() at most; checks the depth bound.
    void append(std::string text, AttachedName name, int level);
    std::vector<std::unique_ptr<Topic>> take() { return std::move(topics_); }

private:
    std::vector<std::unique_ptr<Topic>> topics_;
    int lastLevel_ = 0;
};

struct SongTree::Impl {
    using Place = TopicSequence::Place;

    TopicSequence topics;
    int selected = 0; // 0: none
    int currentRow = 0;
    std::function<void()> clickReaction;
    std::function<void()> changeListener;
    // Inside changeAtOnce the listener is held back and told once at the end.
    mutable int changesHeld = 0;
    mutable bool changeWaiting = false;

    int count() const { return topics.itemCount(); }
    // The place of item n, or the error that item n gives.
    Place place(int n) const;
    const TreeItem& item(int n) const;
    int parentOf(const Place& p) const; // 0 for a top-level item
    int rowOf(const Place& p) const; // -1 when hidden
    int itemAtRow(int row) const;
    int visibleAncestor(int n) const;
    int insertChild(int parent, std::string text, AttachedName name);
    // Removes item n with every item below it; a topic is handed back whole.
    std::unique_ptr<Topic> removeItem(int n);
    // The songs of a plain topic taken out of another tree go to the end: under topic t,
    // or as a topic of their own for t == 0.
    void appendTopic(std::unique_ptr<Topic> topic, int t);
    int rowAfterDeleting(const Place& p, int end, int row) const;
    // The current row shows the item ref, or its nearest visible ancestor, as the selection.
    void follow(int ref);
    int referenceItem() const;
    void startOver(std::vector<std::unique_ptr<Topic>> built);
    void changed() const;
    void react() const;
};

} // namespace vereskon
