#include "track_bar.h"

#include "track_bar_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cstdint>

namespace vereskon {

namespace {

    // Geometry of the classic horizontal track bar with marks below.
    constexpr int kMargin = 8; // between the widget's edge and the thumb at either end
    constexpr int kThumbWidth = 11;
    constexpr int kThumbTop = 2;
    constexpr int kThumbHeight = 18;
    constexpr int kChannelHalf = 2;
    constexpr int kTickGap = 2;
    constexpr int kTickLength = 4;

    int clampWide(std::int64_t value, int low, int high)
    {
        return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
    }

} // namespace

TrackBar::TrackBar(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

int TrackBar::clampToRange(int value) const
{
    return std::clamp(value, min_, max_);
}

void TrackBar::setMin(int min)
{
    setRange(min, std::max(min, max_));
}

void TrackBar::setMax(int max)
{
    setRange(std::min(min_, max), max);
}

void TrackBar::setRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    position_ = clampToRange(position_);
    update();
    announceTrackBarValue(this);
}

void TrackBar::setPosition(int position)
{
    const int p = clampToRange(position);
    if (p == position_)
        return;
    moveThumb(p);
    announceTrackBarValue(this);
}

// The play timer sets the position five times a second, and at a few hundred milliseconds
// per pixel most of those leave the thumb where it was: only a thumb that moves on screen
// costs a repaint, and then only of the two places it left and reached. Each place is taken
// one pixel wider all round: on a scaled screen (1.5, 2) the thumb's one-pixel edges are
// drawn half a pixel outside its rectangle, and a fractional scale rounds the rectangle's
// device pixels inwards, so the thumb's own rectangle would leave its old edges standing.
void TrackBar::moveThumb(int position)
{
    const QRect before = thumbRect();
    position_ = position;
    const QRect after = thumbRect();
    if (after == before)
        return;
    update(before.adjusted(-1, -1, 1, 1));
    update(after.adjusted(-1, -1, 1, 1));
}

void TrackBar::setLineSize(int size)
{
    lineSize_ = std::max(0, size);
}

void TrackBar::setPageSize(int size)
{
    pageSize_ = std::max(0, size);
}

void TrackBar::addTick(int position)
{
    if (ticks_.insert(position).second)
        update();
}

int TrackBar::trackLeft() const
{
    return kMargin + kThumbWidth / 2;
}

int TrackBar::trackRight() const
{
    return std::max(trackLeft(), width() - 1 - kMargin - kThumbWidth / 2);
}

int TrackBar::xOfPosition(int position) const
{
    const std::int64_t span = std::int64_t(max_) - min_;
    if (span <= 0)
        return trackLeft();
    const std::int64_t pixels = trackRight() - trackLeft();
    const std::int64_t offset = std::int64_t(clampToRange(position)) - min_;
    return trackLeft() + static_cast<int>((offset * pixels + span / 2) / span);
}

int TrackBar::positionAtX(int x) const
{
    const std::int64_t pixels = trackRight() - trackLeft();
    if (pixels <= 0)
        return min_;
    const std::int64_t span = std::int64_t(max_) - min_;
    const std::int64_t offset = std::clamp<std::int64_t>(x - trackLeft(), 0, pixels);
    return clampWide(min_ + (offset * span + pixels / 2) / pixels, min_, max_);
}

QRect TrackBar::thumbRect() const
{
    return QRect(xOfPosition(position_) - kThumbWidth / 2, kThumbTop, kThumbWidth, kThumbHeight);
}

void TrackBar::moveByUser(int position)
{
    moveThumb(clampToRange(position));
    announceTrackBarValue(this);
    emit changed();
}

void TrackBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressed_ = true;
    const QPoint p = event->position().toPoint();
    const QRect thumb = thumbRect();
    if (thumb.contains(p)) {
        dragging_ = true;
        grabOffset_ = p.x() - (thumb.x() + kThumbWidth / 2);
        return;
    }
    const std::int64_t step = p.x() < thumb.x() ? -std::int64_t(pageSize_) : pageSize_;
    moveByUser(clampWide(position_ + step, min_, max_));
}

void TrackBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int p = positionAtX(event->position().toPoint().x() - grabOffset_);
    if (p != position_)
        moveByUser(p);
}

// Every mouse movement ends with one more change, so a listener can tell it is over.
void TrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    dragging_ = false;
    emit changed();
}

void TrackBar::keyPressEvent(QKeyEvent* event)
{
    std::int64_t target = position_;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        target -= lineSize_;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target += lineSize_;
        break;
    case Qt::Key_PageUp:
        target -= pageSize_;
        break;
    case Qt::Key_PageDown:
        target += pageSize_;
        break;
    case Qt::Key_Home:
        target = min_;
        break;
    case Qt::Key_End:
        target = max_;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    moveByUser(clampWide(target, min_, max_));
}

QSize TrackBar::sizeHint() const
{
    return QSize(150, 32);
}

QSize TrackBar::minimumSizeHint() const
{
    return QSize(2 * kMargin + kThumbWidth, 32);
}

void TrackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintChannel(p);
    paintTicks(p);
    paintThumb(p);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TrackBar::paintChannel(QPainter& p) const
{
    const int centre = kThumbTop + kThumbHeight / 2;
    const QRect channel(kMargin, centre - kChannelHalf, width() - 2 * kMargin, 2 * kChannelHalf);
    if (channel.width() <= 0)
        return;
    const QPalette& pal = palette();
    p.fillRect(channel, pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(channel.topLeft(), channel.topRight());
    p.drawLine(channel.topLeft(), channel.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(channel.bottomLeft(), channel.bottomRight());
    p.drawLine(channel.topRight(), channel.bottomRight());
}

void TrackBar::paintTicks(QPainter& p) const
{
    const int top = kThumbTop + kThumbHeight + kTickGap;
    const QColor c = palette().color(QPalette::WindowText);
    auto mark = [&](int position) { p.fillRect(xOfPosition(position), top, 1, kTickLength, c); };
    mark(min_);
    mark(max_);
    // Marks outside the current range belong to another song length: not drawn.
    for (auto it = ticks_.upper_bound(min_); it != ticks_.end() && *it < max_; ++it)
        mark(*it);
}

void TrackBar::paintThumb(QPainter& p) const
{
    const QRect r = thumbRect();
    const QPalette& pal = palette();
    p.fillRect(r, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace vereskon
