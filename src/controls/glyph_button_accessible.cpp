/*
 * Answers a screen reader's questions about one button from the live widget each time, so no copy
 * of its name, pressed state or shortcut can fall behind. Its one action is the press, which a
 * disabled button neither lists nor performs.
 */
#include "glyph_button_accessible.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace vereskon {

GlyphButtonAccessible::GlyphButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton* GlyphButtonAccessible::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString GlyphButtonAccessible::text(QAccessible::Text t) const
{
    // A name set on the widget wins; the tooltip stands in only when there is none.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return widget()->toolTip();
    return QAccessibleWidget::text(t);
}

QAccessible::State GlyphButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = button()->isDown();
    return s;
}

QStringList GlyphButtonAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    return { pressAction() };
}

QStringList GlyphButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    const QKeySequence key = button()->shortcut();
    if (actionName != pressAction() || key.isEmpty())
        return {};
    return { key.toString(QKeySequence::NativeText) };
}

void GlyphButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !widget()->isEnabled())
        return;
    QPointer<QAbstractButton> target(button());
    // Deleting the button before the event loop runs cancels the click, and click() does nothing
    // if the button has been disabled meanwhile.
    QTimer::singleShot(0, target, [target] {
        if (target)
            target->click();
    });
}

} // namespace vereskon
