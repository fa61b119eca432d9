#pragma once

#include <QWidget>
#include <set>

namespace vereskon {

// A horizontal slider with a channel, a thumb and tick marks below the channel.
//
// The position always lies inside the range. Changes made by the program never emit
// changed(); only the user's moves do: each step of a drag, a click in the channel, each
// key move, and once more when a mouse movement ends.
class TrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    // A minimum above the maximum raises the maximum, and the other way round.
    void setMin(int min);
    void setMax(int max);
    void setRange(int min, int max);
    void setPosition(int position);

    // Arrow keys move by lineSize; Page Up/Down and a click in the channel by pageSize.
    int lineSize() const { return lineSize_; }
    void setLineSize(int size);
    int pageSize() const { return pageSize_; }
    void setPageSize(int size);

    // Marks are only ever added. Besides them a mark is drawn at both ends of the range.
    void addTick(int position);
    const std::set<int>& ticks() const { return ticks_; }

    // Where the thumb is drawn, in the bar's coordinates.
    QRect thumbRect() const;
    // The x of a position's mark and thumb centre.
    int xOfPosition(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int clampToRange(int value) const;
    int positionAtX(int x) const;
    void moveThumb(int position);
    void moveByUser(int position);
    int trackLeft() const;
    int trackRight() const;
    void paintChannel(QPainter& p) const;
    void paintTicks(QPainter& p) const;
    void paintThumb(QPainter& p) const;

    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    int lineSize_ = 1;
    int pageSize_ = 2;
    std::set<int> ticks_;
    bool dragging_ = false;
    bool pressed_ = false;
    int grabOffset_ = 0;
};

} // namespace vereskon
