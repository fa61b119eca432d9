/*
 * Offers the visible rows of a song tree as accessible children and turns changes of the tree into
 * accessibility events. The view's hooks come in through interfaceOf() and end there when no
 * bridge is active. treeChanged() only schedules announce(), which compares a fresh look() with
 * the one kept in seen_ and sends events for the differences. Row interfaces are made by child()
 * on first request; their ids stay in rows_ until announce() finds the rows gone or the destructor
 * deletes them.
 */
#include "song_tree_accessible.h"

#include "song_tree.h"
#include "song_tree_row_accessible.h"
#include "song_tree_view.h"

#include <QTimer>
#include <functional>
#include <string_view>

namespace vereskon {

namespace {

    // The result depends on the order of the calls, so the same rows in another order give,
    // collisions aside, another seed.
    void mix(std::size_t& seed, std::size_t value)
    {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }

    // What the rows show: their items, titles and open states.
    std::size_t contentOf(const SongTree& tree)
    {
        std::size_t seed = 0;
        for (int row = 0; row < tree.rowCount(); ++row) {
            const int n = tree.itemAtRow(row);
            mix(seed, static_cast<std::size_t>(n));
            // Packs both flags into one number: an open topic with songs gives 3, a closed one 1.
            mix(seed, static_cast<std::size_t>(tree.isOpen(n) * 2 + tree.hasSongs(n)));
            mix(seed, std::hash<std::string_view> {}(tree.text(n)));
        }
        return seed;
    }

    // Only while an accessibility bridge runs: an announcement looks over every visible row,
    // which is wasted where nobody listens.
    SongTreeAccessible* interfaceOf(SongTreeView* view)
    {
        if (!QAccessible::isActive())
            return nullptr;
        return dynamic_cast<SongTreeAccessible*>(QAccessible::queryAccessibleInterface(view));
    }

} // namespace

// The first look is the baseline, so rows already there are not announced as new. It needs the
// widget, which the base class has been given by then.
SongTreeAccessible::SongTreeAccessible(SongTreeView* view)
    : QAccessibleWidget(view, QAccessible::Tree)
    , seen_(look())
{
}

// The rows' interfaces belong to this one; the view may be half destroyed already, so it is
// not touched here.
SongTreeAccessible::~SongTreeAccessible()
{
    for (const QAccessible::Id id : rows_) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

SongTreeView* SongTreeAccessible::view() const
{
    return static_cast<SongTreeView*>(widget());
}

int SongTreeAccessible::childCount() const
{
    const SongTree* tree = view()->tree();
    return tree ? tree->rowCount() : 0;
}

QAccessibleInterface* SongTreeAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The list grows only as far as rows are asked for: asking for row 5 first makes six entries,
    // the first five still 0.
    if (static_cast<std::size_t>(index) >= rows_.size())
        rows_.resize(static_cast<std::size_t>(index) + 1, 0);
    QAccessible::Id& id = rows_[static_cast<std::size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new SongTreeRowAccessible(view(), index));
    return QAccessible::accessibleInterface(id);
}

int SongTreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const SongTreeRowAccessible*>(child);
    // A row of another tree, or one whose row number is past the end by now, is no child of this
    // one.
    if (!row || row->view() != view() || !row->isValid())
        return -1;
    return row->row();
}

QAccessibleInterface* SongTreeAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates. One outside the viewport gives no row, and rowAt() is
    // not asked about it.
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const int row
        = view()->viewport()->rect().contains(inViewport) ? view()->rowAt(inViewport) : -1;
    return row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface* SongTreeAccessible::focusChild() const
{
    const SongTree* tree = view()->tree();
    if (!view()->hasFocus() || !tree || tree->rowCount() == 0)
        return nullptr;
    return child(tree->currentRow());
}

SongTreeAccessible::Seen SongTreeAccessible::look() const
{
    Seen now;
    const SongTree* tree = view()->tree();
    if (!tree)
        return now;
    // With no rows the defaults stay: current row -1 and content 0, the same as with no tree. The
    // first row to appear later therefore counts as a move of the current row.
    now.rows = tree->rowCount();
    if (now.rows > 0) {
        now.currentRow = tree->currentRow();
        now.currentItem = tree->itemAtRow(now.currentRow);
        now.currentOpen = tree->isOpen(now.currentItem);
    }
    now.content = contentOf(*tree);
    return now;
}

void SongTreeAccessible::treeChanged()
{
    // Further changes before the event loop runs are covered by the call already scheduled, since
    // announce() looks at the tree only then.
    if (pending_)
        return;
    pending_ = true;
    // The interface lives as long as the view; a view destroyed first cancels the call.
    QTimer::singleShot(0, view(), [view = view()] {
        if (auto* self = interfaceOf(view))
            self->announce();
    });
}

void SongTreeAccessible::announce()
{
    pending_ = false;
    const Seen before = seen_;
    seen_ = look();
    // Rows asked for in between may be gone again, even when the rows look as they did.
    dropRowsFrom(seen_.rows);
    if (seen_.rows != before.rows || seen_.content != before.content) {
        QAccessibleEvent reorder(view(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    if (seen_.rows == 0)
        return;
    // Another item under the same row number is a move too, as when the current row stays 4 but
    // its item has been replaced. Open states are compared only without a move, because otherwise
    // they would belong to two different items.
    const bool moved
        = seen_.currentRow != before.currentRow || seen_.currentItem != before.currentItem;
    if (!moved && seen_.currentOpen != before.currentOpen) {
        QAccessible::State changed;
        // The flags say which states changed, not what they are now; the new values come from the
        // row's state(). Both are set because opening or closing flips the two together.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(child(seen_.currentRow), changed);
        QAccessible::updateAccessibility(&event);
    }
    if (!moved)
        return;
    // The row left behind is named only if it still exists: an old row 9 is skipped when 5 rows
    // remain. The same row number is skipped as well, since that row is still the selected one.
    if (before.currentRow >= 0 && before.currentRow < seen_.rows
        && before.currentRow != seen_.currentRow) {
        QAccessibleEvent left(child(before.currentRow), QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&left);
    }
    QAccessibleEvent selection(child(seen_.currentRow), QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    if (view()->hasFocus())
        focusEntered();
}

// Sent at once, unlike the announcement of changes, and for the tree's current row as it is now
// rather than the one in seen_.
void SongTreeAccessible::focusEntered()
{
    const SongTree* tree = view()->tree();
    if (!tree || tree->rowCount() == 0)
        return;
    QAccessibleEvent focus(child(tree->currentRow()), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void SongTreeAccessible::dropRowsFrom(int row)
{
    // With 8 entries and row 5, entries 5 to 7 are deleted and 0 to 4 stay. A list already shorter
    // than row is left as it is, not extended with empty entries. The row must not be negative.
    for (std::size_t i = static_cast<std::size_t>(row); i < rows_.size(); ++i) {
        if (rows_[i] != 0)
            QAccessible::deleteAccessibleInterface(rows_[i]);
    }
    if (static_cast<std::size_t>(row) < rows_.size())
        rows_.resize(static_cast<std::size_t>(row));
}

void announceTreeChange(SongTreeView* view)
{
    if (auto* tree = interfaceOf(view))
        tree->treeChanged();
}

void announceTreeFocus(SongTreeView* view)
{
    if (auto* tree = interfaceOf(view))
        tree->focusEntered();
}

} // namespace vereskon
