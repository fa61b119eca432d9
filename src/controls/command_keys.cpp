/*
 * Ties a shortcut to a button and shows it in the hint, while the accessible name stays free of
 * it.
 */
#include "command_keys.h"

#include <QAbstractButton>

namespace vereskon {

QString hintWithKey(const QString& hint, const QKeySequence& key)
{
    const QString keyText = key.toString(QKeySequence::NativeText);
    return hint.isEmpty() ? keyText : hint + QStringLiteral(" (") + keyText + u')';
}

void giveKey(QAbstractButton* button, const QKeySequence& key)
{
    // Meant for one call per button: a second would take the finished hint as its base and append
    // another key.
    const QString hint = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    if (button->accessibleName().isEmpty() && button->text().isEmpty())
        button->setAccessibleName(hint);
    button->setShortcut(key);
    button->setToolTip(hintWithKey(hint, key));
}

} // namespace vereskon
