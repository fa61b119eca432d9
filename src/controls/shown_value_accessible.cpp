/*
 * Lets a screen reader follow a label whose text changes. describeShownValue() keeps the
 * description in a dynamic property of the label and sees to it that the accessibility cache holds
 * a ShownValueAccessible for it. That interface reads the property as its name and the label's
 * current text as its value at each question, so it holds no copy of either.
 */
#include "shown_value_accessible.h"

#include <QLabel>
#include <QVariant>

namespace vereskon {

namespace {

    constexpr const char* kWhatItShows = "vereskonWhatItShows";

} // namespace

ShownValueAccessible::ShownValueAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QString ShownValueAccessible::value() const
{
    return static_cast<QLabel*>(widget())->text();
}

QString ShownValueAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return widget()->property(kWhatItShows).toString();
    case QAccessible::Value:
        return value();
    default:
        return QAccessibleWidget::text(t);
    }
}

void* ShownValueAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a second base with its own place in the object, so the pointer must be
    // converted to it before it becomes a void pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ShownValueAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ShownValueAccessible::text(int startOffset, int endOffset) const
{
    const QString all = value();
    // A negative end means the end of the text, and an end before the start gives an empty string.
    // For "03:25", offsets 1 and -1 give "3:25", and 4 and 2 give nothing.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = endOffset < 0 ? static_cast<int>(all.size())
                              : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int ShownValueAccessible::characterCount() const
{
    return static_cast<int>(value().size());
}

QString ShownValueAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void describeShownValue(QLabel* label, const QString& whatItShows)
{
    label->setProperty(kWhatItShows, whatItShows);
    // Qt's own interface for labels answers before any factory of ours is asked, so this one
    // is put in its place by hand; the cache deletes it with the label.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(label);
    // On a repeated call the property set above is all that had to change.
    if (dynamic_cast<ShownValueAccessible*>(known))
        return;
    // The label's cached interface has to go before another is registered for the same object;
    // known must not be used after this.
    if (known)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    QAccessible::registerAccessibleInterface(new ShownValueAccessible(label));
}

} // namespace vereskon
