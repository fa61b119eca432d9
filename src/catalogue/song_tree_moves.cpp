// Moving whole topics from one song tree to another, and holding changes back meanwhile.

#include "song_tree.h"
#include "song_tree_impl.h"

#include <iterator>

namespace vereskon {

// The destination's selection and current row stay on the items they showed, as adding the
// songs one by one would keep them.
void SongTree::Impl::appendTopic(std::unique_ptr<Topic> topic, int t)
{
    for (TreeItem& item : topic->items)
        item.open = false;
    if (t == 0) {
        // A new last topic, closed: it shows one row after every other row.
        topics.append(std::move(topic));
        changed();
        return;
    }
    const Place p = topics.byItem(t);
    Topic& target = *p.topic;
    const int added = static_cast<int>(topic->items.size()) - 1;
    if (added == 0)
        return;
    const int first = p.firstItem + static_cast<int>(target.items.size());
    const int firstRow = topics.firstRow(p.slot) + visibleCount(target, 0, first - p.firstItem);
    const int rowsBefore = topics.rowCount();
    target.items.insert(target.items.end(), std::make_move_iterator(topic->items.begin() + 1),
        std::make_move_iterator(topic->items.end()));
    topics.refresh(p.slot);
    if (selected >= first)
        selected += added;
    if (target.items[0].open && currentRow >= firstRow && currentRow < rowsBefore)
        currentRow += added;
    changed();
}

void SongTree::changeAtOnce(const std::function<void()>& work)
{
    ++d->changesHeld;
    const auto release = [this] {
        if (--d->changesHeld == 0 && d->changeWaiting) {
            d->changeWaiting = false;
            d->changed();
        }
    };
    try {
        work();
    } catch (...) {
        release();
        throw;
    }
    release();
}

bool SongTree::handOverTopic(int n, SongTree& destination, int t)
{
    if (&destination == this)
        return false;
    const Impl::Place p = d->place(n);
    if (p.index != 0 || p.topic->deep || d->currentRow != d->rowOf(p))
        return false;
    if (t != 0) {
        const Impl::Place q = destination.d->place(t);
        if (q.index != 0 || q.topic->deep)
            return false;
    }
    destination.d->appendTopic(d->removeItem(n), t);
    return true;
}

} // namespace vereskon
