#pragma once

#include <QString>

class QAction;
class QWidget;

namespace vereskon {

class SongTree;

// Opens or closes the whole tree from the toolbar and the menu toggle, and keeps the tree's
// hint on the topic the user is in.
//
// The command state is what the user sees and nothing else: the menu item's caption says
// what it does next, and exactly one of the two buttons is enabled. It records the last
// command given, not the tree's actual state: topics opened or closed by hand, by playback or
// by a new playing list leave it as it is.
class ExpandCollapse {
public:
    // The menu captions, compared character for character, the access-key ampersand included.
    static const QString kExpandCaption;
    static const QString kCollapseCaption;

    // None owned. hintTarget is the tree's view, whose tooltip names the current topic.
    ExpandCollapse(SongTree& tree, QWidget* hintTarget, QAction* toggleItem, QWidget* expandButton,
        QWidget* collapseButton);

    void expandAll();
    // Closes every topic and selects the item that was selected before, which hands the
    // selection of a song to its topic.
    void collapseAll();
    // The menu toggle: expand all while the caption offers it, collapse all otherwise.
    void toggle();
    // Sets the tree's hint to the text of the selected item's topic; nothing on an empty tree.
    void showTopicHint();

private:
    void offerCollapse(bool collapseNext);

    SongTree& tree_;
    QWidget* hintTarget_;
    QAction* toggleItem_;
    QWidget* expandButton_;
    QWidget* collapseButton_;
};

} // namespace vereskon
