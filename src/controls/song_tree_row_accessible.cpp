/*
 * Describes one row of the song tree by its number and carries out a reader's actions on it. Most
 * answers start from item() or isValid(), which look through the guarded view pointer to the tree,
 * so an interface that outlives its view or its row gives empty answers instead of reaching into
 * them. Actions go straight to the tree inside guarded().
 */
#include "song_tree_row_accessible.h"

#include "ansi_text.h"
#include "error_report.h"
#include "song_tree.h"
#include "song_tree_view.h"

#include <QWidget>
#include <QWindow>

namespace vereskon {

SongTreeRowAccessible::SongTreeRowAccessible(SongTreeView* view, int row)
    : view_(view)
    , row_(row)
{
}

bool SongTreeRowAccessible::isValid() const
{
    return view_ && view_->tree() && row_ < view_->tree()->rowCount();
}

// 0 stands for no item; the callers test for it before they touch the view or the tree.
int SongTreeRowAccessible::item() const
{
    return isValid() ? view_->tree()->itemAtRow(row_) : 0;
}

QWindow* SongTreeRowAccessible::window() const
{
    // object() is null for a row, so the window has to come from the view. The handle belongs to
    // the top-level widget and is null until its native window exists.
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SongTreeRowAccessible::parent() const
{
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString SongTreeRowAccessible::text(QAccessible::Text t) const
{
    const int n = item();
    if (n == 0)
        return {};
    switch (t) {
    case QAccessible::Name:
        return toUnicode(view_->tree()->text(n));
    case QAccessible::Description:
        // The bridge of this Qt has no attribute for a tree item's level; the description
        // carries it, in the words a reader would use.
        return QStringLiteral("уровень %1").arg(view_->tree()->level(n));
    default:
        return {};
    }
}

QRect SongTreeRowAccessible::rect() const
{
    if (!isValid())
        return {};
    QWidget* viewport = view_->viewport();
    // Counted from the first row shown: with top row 5 and a row height of 20, row 7 starts at 40.
    // A row scrolled off above gets a negative y, -40 for row 3.
    const int y = (row_ - view_->topRow()) * view_->rowHeight();
    return QRect(viewport->mapToGlobal(QPoint(0, y)), QSize(viewport->width(), view_->rowHeight()));
}

QAccessible::State SongTreeRowAccessible::state() const
{
    QAccessible::State s;
    const int n = item();
    if (n == 0) {
        s.invisible = true;
        return s;
    }
    const SongTree& tree = *view_->tree();
    s.selectable = true;
    s.focusable = true;
    s.invisible = !view_->isVisible();
    // With top row 5 and 10 visible rows, rows 5 to 14 are on screen and row 15 is not.
    s.offscreen = row_ < view_->topRow() || row_ >= view_->topRow() + view_->visibleRowCount();
    if (row_ == tree.currentRow()) {
        s.selected = true;
        s.focused = view_->hasFocus();
    }
    if (tree.hasSongs(n)) {
        s.expandable = true;
        s.expanded = tree.isOpen(n);
        s.collapsed = !tree.isOpen(n);
    }
    return s;
}

void* SongTreeRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList SongTreeRowAccessible::actionNames() const
{
    const int n = item();
    if (n == 0)
        return {};
    QStringList names { setFocusAction() };
    // The likelier action goes first, the order Qt asks for.
    if (view_->tree()->hasSongs(n))
        names.prepend(toggleAction());
    return names;
}

// The same operations as the keys and the mouse: errors go to the error report.
void SongTreeRowAccessible::doAction(const QString& actionName)
{
    const int n = item();
    if (n == 0)
        return;
    SongTree& tree = *view_->tree();
    if (actionName == toggleAction()) {
        guarded([&] { tree.toggle(n); });
    } else if (actionName == setFocusAction()) {
        // The view takes the keyboard focus as well, because state() reports the current row as
        // focused only while the view has it.
        view_->setFocus(Qt::OtherFocusReason);
        guarded([&] { tree.moveCurrentRow(row_); });
    }
}

} // namespace vereskon
