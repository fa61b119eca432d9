#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace vereskon {

// A label that shows a changing value (a title, a duration, the elapsed time) as a screen
// reader sees it: its name says what it shows, its text is the value.
//
// The label's own accessible name stays empty on purpose: a label with none tells the bridge
// each time its text changes, and the reader then reads the new value.
class ShownValueAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ShownValueAccessible(QLabel* label);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text is read only: no selection, no cursor.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override;

private:
    QString value() const;
};

// Gives the label the name of what it shows and this interface; a reader that has already met
// the label gets it from now on.
void describeShownValue(QLabel* label, const QString& whatItShows);

} // namespace vereskon
