#include "accessibility.h"

#include "glyph_button_accessible.h"
#include "song_tree_accessible.h"
#include "song_tree_view.h"
#include "track_bar.h"
#include "track_bar_accessible.h"

#include <QAbstractButton>
#include <QAccessible>

namespace vereskon {

namespace {

    QAccessibleInterface* controlsInterface(const QString&, QObject* object)
    {
        if (auto* tree = qobject_cast<SongTreeView*>(object))
            return new SongTreeAccessible(tree);
        if (auto* bar = qobject_cast<TrackBar*>(object))
            return new TrackBarAccessible(bar);
        return nullptr;
    }

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlsInterface);
        return true;
    }();
    (void)installed;
}

void nameButtonsByTheirHints(QWidget* root)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // A button with a key of its own was named by its hint already (without the key).
        if (!button->text().isEmpty()
            || (button->toolTip().isEmpty() && button->accessibleName().isEmpty()))
            continue;
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->toolTip());
        // Qt's own interface for buttons answers before any factory of ours is asked, so this
        // one is put in its place by hand; the cache deletes it with the button.
        QAccessibleInterface* known = QAccessible::queryAccessibleInterface(button);
        if (dynamic_cast<GlyphButtonAccessible*>(known))
            continue;
        if (known)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::registerAccessibleInterface(new GlyphButtonAccessible(button));
    }
}

} // namespace vereskon
