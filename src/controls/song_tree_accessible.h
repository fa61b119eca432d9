#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <cstddef>
#include <vector>

namespace vereskon {

class SongTreeView;

// The song tree as a screen reader sees it: a tree whose children are the visible rows, each
// a tree item with its title, its level, expanded or collapsed for a topic with songs, and
// selected (focused while the tree has the keyboard focus) for the current row.
//
// Row interfaces hold only their row number and read everything else from the tree when
// asked, so they never go stale while the rows keep their count; the ones for rows that are
// gone are deleted when the change is announced.
class SongTreeAccessible : public QAccessibleWidget {
public:
    explicit SongTreeAccessible(SongTreeView* view);
    ~SongTreeAccessible() override;

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Tells the screen reader what the last changes of the tree did: the rows changed, the
    // current item's open state changed, the current row moved. Changes that come in a burst
    // (a whole catalogue loaded item by item) are announced once, from the event loop.
    void treeChanged();
    // The tree got the keyboard focus: the current row is what the reader speaks.
    void focusEntered();

private:
    // What the last announcement told, to tell the next one what is new.
    struct Seen {
        int rows = 0;
        int currentRow = -1;
        int currentItem = 0;
        bool currentOpen = false;
        std::size_t content = 0;
    };

    SongTreeView* view() const;
    Seen look() const;
    void announce();
    void dropRowsFrom(int row);

    mutable std::vector<QAccessible::Id> rows_; // row interfaces made so far, 0 for none
    Seen seen_;
    bool pending_ = false;
};

// The view's hooks.
void announceTreeChange(SongTreeView* view);
void announceTreeFocus(SongTreeView* view);

} // namespace vereskon
