#include "splitter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

namespace vereskon {

namespace {

    // The line that follows the mouse during a drag. It owns no pixels: it inverts what
    // lies beneath it, so hiding it leaves the controls exactly as they were.
    class DragLine : public QWidget {
    public:
        explicit DragLine(QWidget* parent)
            : QWidget(parent)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setObjectName(QStringLiteral("splitterDragLine"));
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            if (p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
                p.setCompositionMode(QPainter::RasterOp_NotDestination);
                p.fillRect(rect(), Qt::black);
            } else {
                p.fillRect(rect(), QColor(64, 64, 64));
            }
        }
    };

    // Suspends a layout for the lifetime of the guard, so a control can be moved and
    // resized in two steps without being realigned in between.
    class SuspendGuard {
    public:
        explicit SuspendGuard(AlignLayout* layout)
            : layout_(layout && !layout->isSuspended() ? layout : nullptr)
        {
            if (layout_)
                layout_->setSuspended(true);
        }
        ~SuspendGuard()
        {
            if (layout_)
                layout_->setSuspended(false);
        }
        SuspendGuard(const SuspendGuard&) = delete;
        SuspendGuard& operator=(const SuspendGuard&) = delete;

    private:
        AlignLayout* layout_;
    };

    // A 1-pixel outline of r, whose right and bottom edges lie outside it.
    void frameRect(QPainter& p, int left, int top, int right, int bottom, const QColor& c)
    {
        if (right <= left || bottom <= top)
            return;
        p.fillRect(left, top, right - left, 1, c);
        p.fillRect(left, bottom - 1, right - left, 1, c);
        p.fillRect(left, top, 1, bottom - top, c);
        p.fillRect(right - 1, top, 1, bottom - top, c);
    }

} // namespace

TSplitter::TSplitter(QWidget* parent)
    : QWidget(parent)
{
    resize(3, 100);
    setCursor(Qt::SplitHCursor);
    watchParent();
}

TSplitter::~TSplitter()
{
    unhook();
    delete line_.data();
}

AlignLayout* TSplitter::parentLayout() const
{
    return parentWidget() ? qobject_cast<AlignLayout*>(parentWidget()->layout()) : nullptr;
}

Align TSplitter::align() const
{
    if (AlignLayout* layout = parentLayout()) {
        const Align a = layout->alignOf(this);
        if (a != Align::None)
            return a;
    }
    return align_;
}

void TSplitter::setAlign(Align align)
{
    align_ = align;
    if (AlignLayout* layout = parentLayout()) {
        layout->setAlign(this, align);
        layout->relayout();
    }
}

void TSplitter::setBeveled(bool beveled)
{
    beveled_ = beveled;
    update();
}

void TSplitter::setMinSize(int size)
{
    minSize_ = std::max(1, size);
}

QColor TSplitter::color() const
{
    if (parentColor_ && parentWidget())
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return color_.isValid() ? color_ : palette().color(QPalette::Window);
}

void TSplitter::setColor(const QColor& color)
{
    color_ = color;
    parentColor_ = false;
    update();
}

void TSplitter::setParentColor(bool parentColor)
{
    parentColor_ = parentColor;
    update();
}

QSize TSplitter::sizeHint() const
{
    return size();
}

bool TSplitter::horizontal() const
{
    const Align a = align();
    return a == Align::Left || a == Align::Right;
}

// The first of the parent's controls, in their order, that holds the point just beyond
// the bar's edge on the side it is aligned to.
QWidget* TSplitter::findNeighbour() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    QPoint p = pos();
    switch (align()) {
    case Align::Top:
        p.ry() -= 1;
        break;
    case Align::Bottom:
        p.ry() += height();
        break;
    case Align::Left:
        p.rx() -= 1;
        break;
    case Align::Right:
        p.rx() += width();
        break;
    default:
        return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != line_ && !w->isHidden() && !w->isWindow() && w->geometry().contains(p))
            return w;
    }
    return nullptr;
}

// The neighbour may grow until the space that the controls docked to both ends of the
// sizing axis leave free is minSize().
int TSplitter::computeMaxNeighbourSize() const
{
    return maxSizeOf(neighbour_);
}

int TSplitter::maxSizeOf(const QWidget* neighbour) const
{
    QWidget* parent = parentWidget();
    AlignLayout* layout = parentLayout();
    const bool across = horizontal();
    int docked = 0;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isHidden() || w == line_)
            continue;
        const Align a = w == this ? align() : layout ? layout->alignOf(w) : Align::None;
        if (across && (a == Align::Left || a == Align::Right))
            docked += w->width();
        else if (!across && (a == Align::Top || a == Align::Bottom))
            docked += w->height();
    }
    const QRect client = parent->contentsRect();
    if (across)
        return client.width() - minSize_ - docked + neighbour->width();
    return client.height() - minSize_ - docked + neighbour->height();
}

// The limits hold whatever the order of drags and resizes: when the parent shrinks, a
// neighbour that would leave the rest less than minSize() gives way, though never below
// minSize() itself. The parent's layout has already handed out the new size by then, so it
// lays out again.
void TSplitter::keepNeighbourWithinLimits()
{
    if (dragging_)
        return;
    QWidget* n = findNeighbour();
    if (!n)
        return;
    const int current = horizontal() ? n->width() : n->height();
    const int largest = std::max(maxSizeOf(n), minSize_);
    if (current > largest) {
        resizeNeighbour(n, largest);
        relayoutParent();
    }
}

void TSplitter::track(QPoint pos)
{
    const Align a = align();
    const bool across = horizontal();
    dragOffset_ = across ? pos.x() - pressPoint_.x() : pos.y() - pressPoint_.y();
    const int current = across ? neighbour_->width() : neighbour_->height();
    const bool growsInwards = a == Align::Right || a == Align::Bottom;
    const int proposed = growsInwards ? current - dragOffset_ : current + dragOffset_;
    int clamped = proposed;
    if (proposed < minSize_)
        clamped = minSize_;
    else if (proposed > maxNeighbourSize_)
        clamped = maxNeighbourSize_;
    newNeighbourSize_ = clamped;
    // The line stops where the clamp stopped the size.
    dragOffset_ += growsInwards ? proposed - clamped : clamped - proposed;
}

// Shows or hides the line; it is the bar's own rectangle moved along the sizing axis.
void TSplitter::toggleLine()
{
    lineShown_ = !lineShown_;
    if (!line_)
        return;
    if (!lineShown_) {
        line_->hide();
        return;
    }
    const QPoint shift = horizontal() ? QPoint(dragOffset_, 0) : QPoint(0, dragOffset_);
    line_->setGeometry(geometry().translated(shift));
    line_->raise();
    line_->show();
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || dragging_) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    neighbour_ = findNeighbour();
    pressPoint_ = event->position().toPoint();
    if (!neighbour_)
        return;
    dragging_ = true;
    maxNeighbourSize_ = computeMaxNeighbourSize();
    track(pressPoint_);
    line_ = new DragLine(parentWidget());
    hook();
    toggleLine();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !neighbour_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    toggleLine();
    track(event->position().toPoint());
    toggleLine();
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (lineShown_)
        toggleLine();
    applySize();
    endDrag();
}

void TSplitter::applySize()
{
    if (!neighbour_)
        return;
    resizeNeighbour(neighbour_, newNeighbourSize_);
    relayoutParent();
}

// Gives the neighbour its new size along the axis, keeping its outer edge where it is.
void TSplitter::resizeNeighbour(QWidget* n, int size)
{
    switch (align()) {
    case Align::Left:
        n->resize(size, n->height());
        break;
    case Align::Top:
        n->resize(n->width(), size);
        break;
    case Align::Right: {
        const SuspendGuard guard(parentLayout());
        n->move(n->x() + n->width() - size, n->y());
        n->resize(size, n->height());
        break;
    }
    case Align::Bottom: {
        const SuspendGuard guard(parentLayout());
        n->move(n->x(), n->y() + n->height() - size);
        n->resize(n->width(), size);
        break;
    }
    default:
        break;
    }
}

void TSplitter::relayoutParent()
{
    if (AlignLayout* layout = parentLayout()) {
        layout->relayout();
    } else if (QWidget* parent = parentWidget(); parent && parent->layout()) {
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
}

void TSplitter::endDrag()
{
    if (dragging_) {
        if (lineShown_)
            toggleLine();
        dragging_ = false;
        neighbour_ = nullptr;
        delete line_.data();
        unhook();
    }
    emit moved();
}

// Escape must reach the bar while the drag runs, but the keys go to the window's focused
// control: the bar watches that control's key events until the drag ends.
void TSplitter::hook()
{
    if (QWidget* focused = window()->focusWidget(); focused && focused != this) {
        hookedControl_ = focused;
        focused->installEventFilter(this);
    }
}

void TSplitter::unhook()
{
    if (hookedControl_)
        hookedControl_->removeEventFilter(this);
    hookedControl_ = nullptr;
}

void TSplitter::watchParent()
{
    if (QWidget* parent = parentWidget())
        parent->installEventFilter(this);
}

bool TSplitter::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    else if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

bool TSplitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        keepNeighbourWithinLimits();
        return false;
    }
    if (!dragging_ || watched != hookedControl_)
        return QWidget::eventFilter(watched, event);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    // Claiming the override keeps a window shortcut on Escape from taking the key.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        endDrag();
    return true;
}

void TSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, color());
    if (!beveled_)
        return;
    // Edges as exclusive coordinates: shrink along the sizing axis, grow across it.
    int left = r.left();
    int top = r.top();
    int right = r.left() + r.width();
    int bottom = r.top() + r.height();
    if (horizontal()) {
        left += 1, right -= 1, top -= 2, bottom += 2;
    } else {
        left -= 2, right += 2, top += 1, bottom -= 1;
    }
    frameRect(p, left + 1, top + 1, right + 1, bottom + 1, palette().color(QPalette::Light));
    frameRect(p, left - 1, top - 1, right - 1, bottom - 1, palette().color(QPalette::Dark));
}

} // namespace vereskon
