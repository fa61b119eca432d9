/*
 * Opens or closes all topics of the song tree and sets the menu caption and the two buttons to
 * match. Both commands end in offerCollapse(), and toggle() reads the caption back to choose
 * between them.
 */
#include "expand_collapse.h"

#include "ansi_text.h"
#include "song_tree.h"

#include <QAction>
#include <QWidget>
#include <cstdint>

namespace vereskon {

const QString ExpandCollapse::kExpandCaption = QStringLiteral("Р&аскрыть все");
const QString ExpandCollapse::kCollapseCaption = QStringLiteral("З&акрыть все");

ExpandCollapse::ExpandCollapse(SongTree& tree, QWidget* hintTarget, QAction* toggleItem,
    QWidget* expandButton, QWidget* collapseButton)
    : tree_(tree)
    , hintTarget_(hintTarget)
    , toggleItem_(toggleItem)
    , expandButton_(expandButton)
    , collapseButton_(collapseButton)
{
}

void ExpandCollapse::expandAll()
{
    tree_.openAll();
    offerCollapse(true);
}

void ExpandCollapse::collapseAll()
{
    // Item numbers fit in 16 bits: the tree holds at most 65,535 items.
    const auto selected = static_cast<uint16_t>(tree_.selectedItem());
    // The number was read before this call, so whatever closing does to the selection, select()
    // still gets the old item.
    tree_.closeAll();
    if (tree_.count() >= 1)
        tree_.select(selected);
    offerCollapse(false);
}

void ExpandCollapse::toggle()
{
    // Any other text collapses, so a caption changed elsewhere, even by its ampersand, would turn
    // the toggle.
    if (toggleItem_->text() == kExpandCaption)
        expandAll();
    else
        collapseAll();
}

void ExpandCollapse::showTopicHint()
{
    if (tree_.count() == 0)
        return;
    const int topic = tree_.topicOf(tree_.selectedItem());
    hintTarget_->setToolTip(toUnicode(tree_.text(topic)));
}

void ExpandCollapse::offerCollapse(bool collapseNext)
{
    toggleItem_->setText(collapseNext ? kCollapseCaption : kExpandCaption);
    expandButton_->setEnabled(!collapseNext);
    collapseButton_->setEnabled(collapseNext);
}

} // namespace vereskon
