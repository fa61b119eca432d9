#pragma once

#include <QAccessibleWidget>

namespace vereskon {

class TrackBar;

// The track bar as a screen reader sees it: a slider with its range and position and, for a
// bar whose positions are milliseconds of a song, the range and position in seconds and the
// elapsed time ("3:05") as its value text. It is moved with the keys the bar already has.
class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackBarAccessible(TrackBar* bar);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    // The bar moves only as its user moves it, so that a seek always goes through its keys.
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TrackBar* bar() const;
    bool readsTime() const;
    QVariant shown(int position) const;
};

// Marks the bar's positions as milliseconds of a song, to be read as seconds and times.
void readPositionsAsTime(TrackBar* bar);
// The bar's hook after its position or range changed: tells a listening screen reader when
// the value that it reads has changed (for a time, when the whole second has).
void announceTrackBarValue(TrackBar* bar);

} // namespace vereskon
