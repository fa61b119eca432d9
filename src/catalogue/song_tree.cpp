/*
 * Keeps an outline of items, stored topic by topic, behind a public face that numbers items from 1
 * through the whole outline and visible rows from 0. The inner methods turn such a number into a
 * Place, the topic together with the item's index in it, and work on that topic's items. After
 * items or open flags change, the topic's rows are refreshed before any row is read again; then
 * the current row is settled and the change listener called. The click reaction, where one is due,
 * comes last.
 */
#include "song_tree.h"

#include "song_tree_impl.h"

#include <algorithm>

namespace vereskon {

namespace {

    constexpr const char* invalidIndex = "Invalid outline index";
    constexpr const char* indexNotFound = "Outline index not found";

} // namespace

// --- the inside ------------------------------------------------------------------------------

SongTree::Impl::Place SongTree::Impl::place(int n) const
{
    // Here 0 is the invalid number and a negative one is merely not found; addChild and addSibling
    // differ, as they accept 0 and call a negative number invalid.
    if (n == 0)
        throw OutlineError(invalidIndex);
    if (n < 0 || n > count())
        throw OutlineError(indexNotFound);
    return topics.byItem(n);
}

const TreeItem& SongTree::Impl::item(int n) const
{
    const Place p = place(n);
    return p.topic->items[static_cast<size_t>(p.index)];
}

int SongTree::Impl::parentOf(const Place& p) const
{
    // Indexes count within the topic, item numbers through the tree: with firstItem 5, a parent at
    // index 0 is item 5. A topic's own item has no parent and gives 0.
    const int index = parentIndex(*p.topic, p.index);
    return index < 0 ? 0 : p.firstItem + index;
}

int SongTree::Impl::rowOf(const Place& p) const
{
    // A negative local row means the item is hidden under a closed one, which callers see as -1.
    const int local = localRowOf(*p.topic, p.index);
    return local < 0 ? -1 : topics.firstRow(p.slot) + local;
}

int SongTree::Impl::itemAtRow(int row) const
{
    if (row < 0 || row >= topics.rowCount())
        return 0;
    const Place p = topics.byRow(row);
    return p.firstItem + p.index;
}

int SongTree::Impl::visibleAncestor(int n) const
{
    // No range check is made here, unlike in item(): n must already lie in 1 to count().
    const Place p = topics.byItem(n);
    return p.firstItem + visibleAncestorIndex(*p.topic, p.index);
}

// Parent 0 appends a new topic; any other parent gets the item as its last child. The parent's
// number must have been checked by the caller. Returns the new item's number.
int SongTree::Impl::insertChild(int parent, std::string text, AttachedName name)
{
    int n = 0;
    if (parent == 0) {
        topics.append(TreeItem { std::move(text), std::move(name), 1, false });
        n = count();
    } else {
        const Place p = topics.byItem(parent);
        Topic& topic = *p.topic;
        const int level = topic.items[static_cast<size_t>(p.index)].level + 1;
        // Checked before anything is altered, so that a throw leaves the tree as it was.
        if (level > maxItemLevel)
            throw OutlineError("Maximum outline depth exceeded");
        // The new item goes behind all descendants of the parent. In a topic that starts at item 5
        // and has two songs, a third one goes to index 3 and becomes item 8.
        const int at = subtreeEnd(topic, p.index);
        topic.items.insert(
            topic.items.begin() + at, TreeItem { std::move(text), std::move(name), level, false });
        topic.deep = topic.deep || level > 2;
        topics.refresh(p.slot);
        n = p.firstItem + at;
    }
    // The selection and the current row stay on the items they showed.
    if (selected >= n)
        ++selected;
    const int row = rowOf(topics.byItem(n));
    // Rows as they were without the new item. In a tree that was empty this is 0, so the test
    // below fails and the current row stays 0, on the first item, instead of moving to 1.
    const int rowsBefore = topics.rowCount() - (row >= 0 ? 1 : 0);
    if (row >= 0 && currentRow >= row && currentRow < rowsBefore)
        ++currentRow;
    changed();
    return n;
}

// Where the current row goes when it showed a deleted item: the deleted item's row, which
// now shows its next sibling; for a last child the previous sibling, or else the parent.
int SongTree::Impl::rowAfterDeleting(const Place& p, int end, int row) const
{
    // Called before the deletion and only for a visible item, so the sibling or parent chosen here
    // is visible as well.
    const Topic& topic = *p.topic;
    const int parent = parentOf(p);
    const int level = topic.items[static_cast<size_t>(p.index)].level;
    int previous = 0;
    if (p.index == 0) {
        // True if another topic follows: with firstItem 4 and end 3 the topic's last item is 6,
        // and a count of 9 leaves items behind it.
        if (p.firstItem + (end - 1) < count())
            return row;
        previous = p.firstItem > 1 ? topics.byItem(p.firstItem - 1).firstItem : 0;
    } else {
        if (end < static_cast<int>(topic.items.size())
            && topic.items[static_cast<size_t>(end)].level == level)
            return row;
        // Walks back towards the parent and stops at the nearest item of the same level; deeper
        // items on the way belong to that sibling.
        for (int i = p.index - 1; i > parent - p.firstItem && previous == 0; --i) {
            if (topic.items[static_cast<size_t>(i)].level == level)
                previous = p.firstItem + i;
        }
    }
    if (previous == 0 && parent == 0)
        return 0;
    return rowOf(topics.byItem(previous != 0 ? previous : parent));
}

// Deletes the item with its descendants. The topic is handed back when n is its first item;
// otherwise the result is null.
std::unique_ptr<Topic> SongTree::Impl::removeItem(int n)
{
    const Place p = topics.byItem(n);
    Topic& topic = *p.topic;
    const int end = subtreeEnd(topic, p.index);
    const int row = rowOf(p);
    // Counts the rows that go with the subtree; a hidden item takes none, so the current row then
    // needs no new place.
    const int vanished = row < 0 ? 0 : visibleCount(topic, p.index, end);
    const int oldRow = currentRow;
    int newRow = oldRow;
    // Items before n keep their numbers, so the new row can be found before the deletion.
    if (vanished > 0 && oldRow >= row && oldRow < row + vanished)
        newRow = rowAfterDeleting(p, end, row);

    // Numbers from n on no longer name the same items, so such a selection is dropped; with 0,
    // referenceItem falls back on the current row.
    if (selected >= n)
        selected = 0;
    std::unique_ptr<Topic> removed;
    if (p.index == 0) {
        removed = topics.erase(p.slot);
    } else {
        const int parentAt = parentIndex(topic, p.index);
        topic.items.erase(topic.items.begin() + p.index, topic.items.begin() + end);
        // A parent that lost its last child is closed, so a child added to it later stays hidden
        // until it is opened again.
        if (!hasChildrenAt(topic, parentAt))
            topic.items[static_cast<size_t>(parentAt)].open = false;
        topics.refresh(p.slot);
    }

    // The inner max keeps the upper bound at 0 for an empty tree, as clamp needs bounds in order.
    // With 8 rows left, an old row 9 becomes 7.
    currentRow = std::clamp(newRow, 0, std::max(topics.rowCount() - 1, 0));
    changed();
    if (currentRow != oldRow && count() > 0) {
        selected = itemAtRow(currentRow);
        react();
    }
    return removed;
}

int SongTree::Impl::referenceItem() const
{
    if (count() == 0)
        return 0;
    if (selected != 0)
        return selected;
    return itemAtRow(std::clamp(currentRow, 0, topics.rowCount() - 1));
}

// Settles selection and current row after a change of open flags. The rows must be refreshed
// beforehand, and ref must have been taken before the flags changed. The reaction runs only if the
// row number differs.
void SongTree::Impl::follow(int ref)
{
    if (ref == 0) {
        changed();
        return;
    }
    selected = visibleAncestor(ref);
    const int oldRow = currentRow;
    currentRow = rowOf(topics.byItem(selected));
    changed();
    if (currentRow != oldRow)
        react();
}

void SongTree::Impl::startOver(std::vector<std::unique_ptr<Topic>> built)
{
    topics.assign(std::move(built));
    selected = 0;
    currentRow = 0;
}

// The callbacks are copied first: one of them may replace itself while it runs.
void SongTree::Impl::changed() const
{
    // While changes are held the listener is not called; the flag records that a call is due,
    // however many changes come in.
    if (changesHeld > 0) {
        changeWaiting = true;
        return;
    }
    if (auto listener = changeListener)
        listener();
}

void SongTree::Impl::react() const
{
    // Holding back changes does not hold back this call.
    if (auto reaction = clickReaction)
        reaction();
}

// --- items -----------------------------------------------------------------------------------

AttachedName makeName(std::string text)
{
    return std::make_shared<const std::string>(std::move(text));
}

NameBatch::NameBatch(size_t count)
    : names_(std::make_shared<std::vector<std::string>>())
{
    names_->reserve(count);
}

AttachedName NameBatch::make(std::string text)
{
    // The room was made once: a name added within it never moves the others.
    if (names_->size() == names_->capacity())
        return makeName(std::move(text));
    names_->push_back(std::move(text));
    // The pointer leads to one string but shares ownership of the whole vector, so a single
    // surviving name keeps the batch's storage alive.
    return AttachedName(names_, &names_->back());
}

SongTree::SongTree()
    : d(std::make_unique<Impl>())
{
}

SongTree::~SongTree() = default;

void SongTree::setClickReaction(std::function<void()> reaction)
{
    d->clickReaction = std::move(reaction);
}

void SongTree::setChangeListener(std::function<void()> listener)
{
    d->changeListener = std::move(listener);
}

int SongTree::count() const
{
    return d->count();
}

// The reference points into the tree's own storage, so copy the text before changing the tree.
const std::string& SongTree::text(int n) const
{
    return d->item(n).text;
}

int SongTree::level(int n) const
{
    return d->item(n).level;
}

AttachedName SongTree::name(int n) const
{
    return d->item(n).name;
}

bool SongTree::isOpen(int n) const
{
    return d->item(n).open;
}

int SongTree::topicOf(int n) const
{
    return d->place(n).firstItem;
}

bool SongTree::hasSongs(int n) const
{
    const Impl::Place p = d->place(n);
    return hasChildrenAt(*p.topic, p.index);
}

// --- building --------------------------------------------------------------------------------

int SongTree::addTopLevel(std::string text, AttachedName name)
{
    return d->insertChild(0, std::move(text), std::move(name));
}

int SongTree::addChild(int n, std::string text, AttachedName name)
{
    if (n < 0)
        throw OutlineError(invalidIndex);
    if (n > count())
        throw OutlineError(indexNotFound);
    return d->insertChild(n, std::move(text), std::move(name));
}

int SongTree::addSibling(int n, std::string text, AttachedName name)
{
    if (n < 0)
        throw OutlineError(invalidIndex);
    if (n > count())
        throw OutlineError(indexNotFound);
    // The new item becomes the last child of n's parent, not the one right after n; for 0 or a
    // topic it is a new last topic.
    const int parent = n == 0 ? 0 : d->parentOf(d->topics.byItem(n));
    return d->insertChild(parent, std::move(text), std::move(name));
}

void SongTree::deleteLine(int k)
{
    if (k < 0)
        throw OutlineError(invalidIndex);
    if (k >= count())
        throw OutlineError(indexNotFound);
    d->removeItem(k + 1);
}

void SongTree::clear()
{
    d->topics.clear();
    d->selected = 0;
    d->currentRow = 0;
    d->changed();
}

// Replaces the whole tree. If an item fails, those before it become the new tree, the listener is
// told, and the error goes on to the caller.
void SongTree::assignItems(std::vector<NewItem> items)
{
    TreeBuilder builder;
    try {
        for (NewItem& item : items) {
            // An item may be at most one level deeper than the one before it: after level 1, level
            // 2 passes and level 3 throws.
            if (item.level < 1 || item.level > builder.lastLevel() + 1)
                throw OutlineError("File load error");
            builder.append(std::move(item.text), std::move(item.name), item.level);
        }
    } catch (...) {
        d->startOver(builder.take());
        d->changed();
        throw;
    }
    d->startOver(builder.take());
    d->changed();
}

// --- open flags ------------------------------------------------------------------------------

void SongTree::open(int n)
{
    const Impl::Place p = d->place(n);
    Topic& topic = *p.topic;
    const int parent = parentIndex(topic, p.index);
    if (parent >= 0 && !topic.items[static_cast<size_t>(parent)].open)
        throw OutlineError("Parent must be expanded");
    // Taken while the rows still match the current row. If topic 1 opens to show two songs, a
    // current topic at row 1 moves to row 3, and follow finds it there by its item number.
    const int ref = d->referenceItem();
    topic.items[static_cast<size_t>(p.index)].open = true;
    d->topics.refresh(p.slot);
    d->follow(ref);
}

void SongTree::close(int n)
{
    const Impl::Place p = d->place(n);
    Topic& topic = *p.topic;
    const int ref = d->referenceItem();
    const int end = subtreeEnd(topic, p.index);
    // Descendants are closed too, so opening the item again shows only its direct children.
    for (int i = p.index; i < end; ++i)
        topic.items[static_cast<size_t>(i)].open = false;
    d->topics.refresh(p.slot);
    d->follow(ref);
}

void SongTree::toggle(int n)
{
    if (isOpen(n))
        close(n);
    else
        open(n);
}

void SongTree::openAll()
{
    const int ref = d->referenceItem();
    for (int slot = 0; slot < d->topics.slotCount(); ++slot) {
        // A slot may hold no topic.
        if (Topic* topic = d->topics.topicAt(slot)) {
            for (int i = 0; i < static_cast<int>(topic->items.size()); ++i) {
                if (hasChildrenAt(*topic, i))
                    topic->items[static_cast<size_t>(i)].open = true;
            }
        }
    }
    d->topics.refreshAll();
    d->follow(ref);
}

void SongTree::closeAll()
{
    const int ref = d->referenceItem();
    for (int slot = 0; slot < d->topics.slotCount(); ++slot) {
        if (Topic* topic = d->topics.topicAt(slot)) {
            for (TreeItem& item : topic->items)
                item.open = false;
        }
    }
    d->topics.refreshAll();
    d->follow(ref);
}

// --- selection and rows ----------------------------------------------------------------------

int SongTree::selectedItem()
{
    if (count() == 0)
        return 0;
    // A query that also writes: it fixes the selection to the current row's item if there was
    // none, or moves it up to a visible ancestor, without telling the listener.
    d->selected = d->selected == 0 ? d->referenceItem() : d->visibleAncestor(d->selected);
    return d->selected;
}

void SongTree::select(int n)
{
    if (n < 0 || (n == 0 && count() == 0))
        throw OutlineError("Invalid selection");
    if (n > count())
        throw OutlineError(indexNotFound);
    // Item 0 stands for the first item, which the checks above allow only in a tree that has one.
    d->follow(n == 0 ? 1 : n);
}

int SongTree::rowCount() const
{
    return d->topics.rowCount();
}

int SongTree::currentRow() const
{
    return d->currentRow;
}

int SongTree::itemAtRow(int row) const
{
    return d->itemAtRow(row);
}

int SongTree::rowOfItem(int n) const
{
    return d->rowOf(d->place(n));
}

void SongTree::moveCurrentRow(int row)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    // A row out of range goes to the nearest end: with 5 rows, 9 becomes 4. Reaching the row
    // already current does nothing.
    row = std::clamp(row, 0, rows - 1);
    if (row == d->currentRow)
        return;
    d->currentRow = row;
    d->selected = d->itemAtRow(row);
    d->changed();
    d->react();
}

void SongTree::clickRow(int row)
{
    // Unlike moveCurrentRow, a row out of range is ignored, and a click on the current row still
    // selects its item and runs the reaction.
    if (row < 0 || row >= rowCount())
        return;
    d->currentRow = row;
    d->selected = d->itemAtRow(row);
    d->changed();
    d->react();
}

} // namespace vereskon
