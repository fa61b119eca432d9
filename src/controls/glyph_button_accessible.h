#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace vereskon {

// A button that shows only a glyph, as a screen reader sees it: a push button named by its
// hint. Its press returns to the reader at once and the click follows from the event loop: a
// command that opens a modal dialog ("Выбор", "О программе") would otherwise keep the reader
// waiting for its answer until the dialog closed.
class GlyphButtonAccessible : public QAccessibleWidget {
public:
    explicit GlyphButtonAccessible(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    // The button's key, when it has one, as the binding of its press.
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};

} // namespace vereskon
