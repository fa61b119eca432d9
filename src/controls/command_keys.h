#pragma once

#include <QKeySequence>
#include <QString>

class QAbstractButton;

namespace vereskon {

// The hint of a command with its key, as the hint shows it: "Следующая (Ctrl+F)".
QString hintWithKey(const QString& hint, const QKeySequence& key);

// Gives a button that takes no focus a key of its own, so that its command is there without a
// mouse: the key clicks it while its window is active, its hint names the key, and a screen
// reader reads the key as the binding of the button's press action. The button's accessible
// name stays its hint alone (or its caption).
void giveKey(QAbstractButton* button, const QKeySequence& key);

} // namespace vereskon
