#pragma once

#include "align_layout.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace vereskon {

// A thin bar docked to one edge of its parent's free area that resizes, by dragging, the
// control adjoining it on the side of that edge (for a left-aligned bar, the control on its
// left). While the left button is held a line follows the mouse without moving anything;
// on release the neighbour gets its new size in one step and the parent is laid out again.
// The limits hold when the parent shrinks too: the neighbour then gives way.
// Escape, pressed while the window's focused control has the keys, cancels a drag.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);
    ~TSplitter() override;

    // Once the bar sits in its parent's AlignLayout, that layout's alignment is the bar's;
    // setting it here updates the layout too.
    Align align() const;
    void setAlign(Align align);

    // A raised double frame inside the bar.
    bool beveled() const { return beveled_; }
    void setBeveled(bool beveled);

    // The smallest size of the neighbour, and the smallest space left for the rest.
    int minSize() const { return minSize_; }
    void setMinSize(int size);

    // The fill colour: the parent's own background while parentColor() is true.
    QColor color() const;
    void setColor(const QColor& color);
    bool parentColor() const { return parentColor_; }
    void setParentColor(bool parentColor);

    // The control a press would resize now, or nullptr when nothing adjoins the bar.
    QWidget* findNeighbour() const;
    bool isDragging() const { return dragging_; }

    QSize sizeHint() const override;

signals:
    // At the end of every drag, completed (after the neighbour was resized) or cancelled.
    void moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool horizontal() const;
    AlignLayout* parentLayout() const;
    int computeMaxNeighbourSize() const;
    int maxSizeOf(const QWidget* neighbour) const;
    void keepNeighbourWithinLimits();
    void resizeNeighbour(QWidget* n, int size);
    void watchParent();
    void track(QPoint pos);
    void toggleLine();
    void applySize();
    void endDrag();
    void hook();
    void unhook();
    void relayoutParent();

    QPoint pressPoint_;
    int dragOffset_ = 0;
    int minSize_ = 30;
    int maxNeighbourSize_ = 0;
    QPointer<QWidget> neighbour_;
    int newNeighbourSize_ = 0;
    QPointer<QWidget> hookedControl_;
    QPointer<QWidget> line_;
    Align align_ = Align::Left;
    bool beveled_ = true;
    bool parentColor_ = true;
    bool dragging_ = false;
    bool lineShown_ = false;
    QColor color_;
};

} // namespace vereskon
