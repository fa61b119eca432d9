/*
 * Docks widgets one after another against the edges of a rectangle that shrinks with each of them.
 * A pass sorts the entries by edge and by the place their current geometry gives them, then sets
 * new geometries, so the result of one pass is the input of the next. Changing an entry only
 * invalidates the layout; widgets move when setGeometry runs, called by Qt or through relayout,
 * and while the layout is suspended neither call has any effect.
 */
#include "align_layout.h"

#include <QWidget>
#include <algorithm>

namespace vereskon {

namespace {

    constexpr Align kOrder[]
        = { Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client };

    // The place along the edge that decides the order, in "comes first" direction: bottom
    // and right controls are ordered by their outer edge, which a control that grows
    // inwards keeps.
    int placeKey(const QRect& g, Align a)
    {
        switch (a) {
        case Align::Top:
            return g.y();
        case Align::Bottom:
            // Negated so that the outermost control sorts first: a bar whose lower edge is at 400
            // gives -400 and docks before one ending at 380, which gives -380.
            return -(g.y() + g.height());
        case Align::Left:
            return g.x();
        case Align::Right:
            return -(g.x() + g.width());
        default:
            return 0;
        }
    }

    // Places one control against its edge of the free rectangle and shrinks the rectangle.
    void dock(QWidget* w, Align a, QRect& free)
    {
        const int width = w->width();
        const int height = w->height();
        // With 200 x 100 free at the origin, a top control 30 high leaves y 30 and height 70; a
        // bottom control 20 high then goes to y 30 + 70 - 20 = 80 and leaves height 50.
        switch (a) {
        case Align::Top:
            w->setGeometry(free.x(), free.y(), free.width(), height);
            free.setTop(free.top() + height);
            break;
        case Align::Bottom:
            w->setGeometry(free.x(), free.y() + free.height() - height, free.width(), height);
            free.setHeight(free.height() - height);
            break;
        case Align::Left:
            w->setGeometry(free.x(), free.y(), width, free.height());
            free.setLeft(free.left() + width);
            break;
        case Align::Right:
            w->setGeometry(free.x() + free.width() - width, free.y(), width, free.height());
            free.setWidth(free.width() - width);
            break;
        case Align::Client:
            // The free area is not reduced here, so several client controls all get the same
            // rectangle and overlap.
            w->setGeometry(free);
            break;
        case Align::None:
            break;
        }
        // Controls that do not fit leave an empty free area, never a negative one.
        free.setWidth(std::max(0, free.width()));
        free.setHeight(std::max(0, free.height()));
    }

} // namespace

AlignLayout::AlignLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout()
{
    // The layout owns the items, not the widgets: deleting a QWidgetItem leaves its widget alive
    // with its parent.
    for (const Entry& e : entries_)
        delete e.item;
}

void AlignLayout::add(QWidget* w, Align a)
{
    // A widget already docked keeps its alignment here; setAlign changes it.
    if (!w || a == Align::None || alignOf(w) != Align::None)
        return;
    addChildWidget(w);
    entries_.push_back({ new QWidgetItem(w), a });
    invalidate();
}

void AlignLayout::setAlign(QWidget* w, Align a)
{
    const auto it = std::find_if(
        entries_.begin(), entries_.end(), [w](const Entry& e) { return e.item->widget() == w; });
    if (it == entries_.end()) {
        add(w, a);
        return;
    }
    if (a == Align::None) {
        delete it->item;
        entries_.erase(it);
    } else {
        it->align = a;
    }
    invalidate();
}

Align AlignLayout::alignOf(const QWidget* w) const
{
    for (const Entry& e : entries_) {
        // Items that hold no widget return null from widget(), so without the test of w a null
        // argument would match them.
        if (w && e.item->widget() == w)
            return e.align;
    }
    return Align::None;
}

QList<QWidget*> AlignLayout::widgets() const
{
    QList<QWidget*> result;
    for (const Entry& e : entries_) {
        if (QWidget* w = e.item->widget())
            result.append(w);
    }
    return result;
}

void AlignLayout::setSuspended(bool suspended)
{
    if (suspended_ == suspended)
        return;
    // The flag must change before relayout, because setGeometry returns at once while it is set.
    suspended_ = suspended;
    if (!suspended_)
        relayout();
}

void AlignLayout::relayout()
{
    if (QWidget* w = parentWidget())
        setGeometry(w->contentsRect());
}

// Items added through the generic QLayout interface fill the free area.
void AlignLayout::addItem(QLayoutItem* item)
{
    entries_.push_back({ item, Align::Client });
    invalidate();
}

QLayoutItem* AlignLayout::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return entries_[static_cast<size_t>(index)].item;
}

QLayoutItem* AlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership passes to the caller, since the destructor deletes only what is still in the
    // entries.
    QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

int AlignLayout::count() const
{
    return static_cast<int>(entries_.size());
}

void AlignLayout::setGeometry(const QRect& rect)
{
    if (suspended_)
        return;
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()));
}

// The pointers lead into entries_, so the result is valid only until that vector changes.
std::vector<const AlignLayout::Entry*> AlignLayout::inLayoutOrder() const
{
    std::vector<const Entry*> order;
    for (Align a : kOrder) {
        // Marks where this edge's group starts, so that the sort leaves the edges already handled
        // alone.
        const size_t first = order.size();
        for (const Entry& e : entries_) {
            if (e.align == a)
                order.push_back(&e);
        }
        // Stable, so controls at the same place keep the order of adding.
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(),
            [a](const Entry* l, const Entry* r) {
                return placeKey(l->item->geometry(), a) < placeKey(r->item->geometry(), a);
            });
    }
    return order;
}

void AlignLayout::arrange(QRect free) const
{
    // The whole order is computed before the first widget moves; docking changes the very geometry
    // that the sort keys are read from.
    for (const Entry* e : inLayoutOrder()) {
        QWidget* w = e->item->widget();
        // A child of a window not yet shown is invisible but not hidden, so it is laid out all the
        // same; a hidden one takes no space.
        if (w && !w->isHidden())
            dock(w, e->align, free);
        else if (!w && e->align == Align::Client)
            e->item->setGeometry(free);
    }
}

// The docked sizes plus what the client asks for; a hint only, the window decides.
QSize AlignLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    QSize client(0, 0);
    for (const Entry& e : entries_) {
        const QWidget* w = e.item->widget();
        if (w && w->isHidden())
            continue;
        const QRect g = e.item->geometry();
        // Docked controls count with their present size, clients with the largest hint among them:
        // a left panel 120 wide, a top bar 30 high and a client asking for 300 x 200 give 420 x
        // 230 before margins.
        if (e.align == Align::Left || e.align == Align::Right)
            width += g.width();
        else if (e.align == Align::Top || e.align == Align::Bottom)
            height += g.height();
        else
            client = client.expandedTo(e.item->sizeHint());
    }
    const QMargins m = contentsMargins();
    return QSize(width + client.width() + m.left() + m.right(),
        height + client.height() + m.top() + m.bottom());
}

QSize AlignLayout::minimumSize() const
{
    return QSize(0, 0);
}

Qt::Orientations AlignLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

} // namespace vereskon
