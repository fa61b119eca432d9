#include "track_bar_accessible.h"

#include "track_bar.h"

#include <QVariant>

namespace vereskon {

namespace {

    constexpr const char* kReadsTime = "vereskonReadsTime";
    // The value last announced, kept on the bar itself.
    constexpr const char* kAnnounced = "vereskonAnnouncedValue";

    // Minutes and seconds of a millisecond count, the remainder dropped, as the elapsed time
    // is shown; times of an hour and more go on counting minutes.
    QString timeOf(int ms)
    {
        const int seconds = std::max(0, ms) / 1000;
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }

} // namespace

TrackBarAccessible::TrackBarAccessible(TrackBar* bar)
    : QAccessibleWidget(bar, QAccessible::Slider)
{
}

TrackBar* TrackBarAccessible::bar() const
{
    return static_cast<TrackBar*>(widget());
}

bool TrackBarAccessible::readsTime() const
{
    return bar()->property(kReadsTime).toBool();
}

QVariant TrackBarAccessible::shown(int position) const
{
    if (readsTime())
        return position / 1000.0;
    return position;
}

QString TrackBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return readsTime() ? timeOf(bar()->position()) : QString::number(bar()->position());
    }
    return QAccessibleWidget::text(t);
}

void* TrackBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant TrackBarAccessible::currentValue() const
{
    return shown(bar()->position());
}

QVariant TrackBarAccessible::maximumValue() const
{
    return shown(bar()->max());
}

QVariant TrackBarAccessible::minimumValue() const
{
    return shown(bar()->min());
}

QVariant TrackBarAccessible::minimumStepSize() const
{
    return shown(bar()->lineSize());
}

void readPositionsAsTime(TrackBar* bar)
{
    bar->setProperty(kReadsTime, true);
}

// At most once a second while a song plays, and only while an accessibility bridge runs.
void announceTrackBarValue(TrackBar* bar)
{
    if (!QAccessible::isActive())
        return;
    const bool time = bar->property(kReadsTime).toBool();
    const int value = time ? bar->position() / 1000 : bar->position();
    const QVariant last = bar->property(kAnnounced);
    if (last.isValid() && last.toInt() == value)
        return;
    bar->setProperty(kAnnounced, value);
    QAccessibleValueChangeEvent event(
        bar, time ? QVariant(bar->position() / 1000.0) : QVariant(bar->position()));
    QAccessible::updateAccessibility(&event);
}

} // namespace vereskon
