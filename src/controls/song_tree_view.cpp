/*
 * Draws a tree of numbered items as rows with joining lines, and passes clicks and keys on to the
 * tree as operations run through guarded(). Input handlers do not repaint for a tree change
 * themselves: the tree's change listener leads back to treeChanged(), which sets the scroll range,
 * brings the current row into sight and repaints. Two numberings are in use: rows count from 0,
 * items from 1, and itemAtRow() and rowOfItem() convert between them. The scroll bar counts rows,
 * not pixels, so its value is the first painted row.
 */
#include "song_tree_view.h"

#include "ansi_text.h"
#include "error_report.h"
#include "song_tree.h"
#include "song_tree_accessible.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QtGlobal>
#include <algorithm>

namespace vereskon {

namespace {

    constexpr int kIndent = 14; // one level of the tree lines
    constexpr int kStub = 6; // the horizontal line from an item's column to its picture
    constexpr int kPicture = 16;
    constexpr int kTextGap = 4;

    // The x of the vertical line that joins the items of a level.
    int columnX(int level)
    {
        // Level 1 gives 7 and level 2 gives 21. With the picture of level 1 at 13 and 16 wide, 21
        // is also its middle, so the children's line hangs from the centre of their parent's
        // picture.
        return (level - 1) * kIndent + kIndent / 2;
    }
    int pictureX(int level)
    {
        return columnX(level) + kStub;
    }
    int textX(int level)
    {
        return pictureX(level) + kPicture + kTextGap;
    }

    // Returns 0 for a top-level item, which ends the climbs that call this. Deeper than level 2 it
    // walks back to the nearest item of a smaller level: with levels 1, 2, 3, 3, item 4 skips item
    // 3 and finds item 2.
    int parentOf(const SongTree& tree, int n)
    {
        const int level = tree.level(n);
        if (level <= 1)
            return 0;
        if (level == 2)
            return tree.topicOf(n);
        int m = n - 1;
        while (m > 0 && tree.level(m) >= level)
            --m;
        return m;
    }

    // Whether a later child of the same parent follows item n: its vertical line goes on.
    bool hasLaterSibling(const SongTree& tree, int n)
    {
        const int level = tree.level(n);
        // The topic of the last item is the last one of its level, so a comparison replaces the
        // scan.
        if (level == 1)
            return n < tree.topicOf(tree.count());
        // The first following item that is not deeper decides. With levels 1, 2, 3, 2, item 2
        // skips item 3 and meets item 4, a sibling; item 3 meets item 4 too, but that is
        // shallower, so its line ends.
        for (int m = n + 1; m <= tree.count(); ++m) {
            const int other = tree.level(m);
            if (other <= level)
                return other == level;
        }
        return false;
    }

    // The bottom is exclusive, and an empty or reversed span draws nothing.
    void vline(QPainter& p, int x, int top, int bottom, const QColor& c)
    {
        if (bottom > top)
            p.fillRect(x, top, 1, bottom - top, c);
    }

} // namespace

SongTreeView::SongTreeView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent() draws only the rows themselves and relies on this fill for everything around
    // them.
    viewport()->setAutoFillBackground(true);
}

// The tree may already be gone when the view is destroyed, so it is not touched here; the
// listener it holds checks that the view still exists.
SongTreeView::~SongTreeView() = default;

void SongTreeView::setTree(SongTree* tree)
{
    // Detach before attaching: if the same tree is set again, the new listener must be the one
    // that stays.
    if (tree_)
        tree_->setChangeListener({});
    tree_ = tree;
    if (tree_) {
        QPointer<SongTreeView> self(this);
        tree_->setChangeListener([self] {
            if (self)
                self->treeChanged();
        });
    }
    // Needed without a tree too: the scroll range falls to 0 and the old rows are painted over.
    treeChanged();
}

void SongTreeView::setSignPictures(QPixmap plus, QPixmap minus)
{
    plusPicture_ = std::move(plus);
    minusPicture_ = std::move(minus);
    viewport()->update();
}

void SongTreeView::setPictures(QPixmap open, QPixmap closed, QPixmap leaf)
{
    openPicture_ = std::move(open);
    closedPicture_ = std::move(closed);
    leafPicture_ = std::move(leaf);
    viewport()->update();
}

void SongTreeView::setRowHeight(int height)
{
    // The height is a divisor in visibleRowCount(), rowAt() and paintEvent(), so it must not reach
    // 0.
    rowHeight_ = std::max(1, height);
    treeChanged();
}

int SongTreeView::topRow() const
{
    return verticalScrollBar()->value();
}

int SongTreeView::visibleRowCount() const
{
    // A viewport lower than one row still counts as one; with 0, scrollToCurrentRow() would scroll
    // one row past the current one.
    return std::max(1, viewport()->height() / rowHeight_);
}

int SongTreeView::rowAt(QPoint viewportPos) const
{
    // Division rounds towards zero, so a point slightly above the viewport would otherwise count
    // as the top row.
    if (!tree_ || viewportPos.y() < 0)
        return -1;
    const int row = topRow() + viewportPos.y() / rowHeight_;
    return row < tree_->rowCount() ? row : -1;
}

void SongTreeView::treeChanged()
{
    // The range comes first, because the bar clamps setValue() to it: a current row among newly
    // added rows could not be reached under the old range.
    updateScrollBar();
    scrollToCurrentRow();
    viewport()->update();
    announceTreeChange(this);
}

void SongTreeView::updateScrollBar()
{
    const int rows = tree_ ? tree_->rowCount() : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visibleRowCount());
    // The largest value puts the last row at the bottom: 20 rows with 5 in sight give 15. A tree
    // that fits whole gives 0.
    bar->setRange(0, std::max(0, rows - visibleRowCount()));
}

void SongTreeView::scrollToCurrentRow()
{
    if (!tree_ || tree_->rowCount() == 0)
        return;
    const int current = tree_->currentRow();
    QScrollBar* bar = verticalScrollBar();
    // Scrolls no further than needed. With rows 0 to 4 in sight and current row 7, the value
    // becomes 3, which shows rows 3 to 7.
    if (current < bar->value())
        bar->setValue(current);
    else if (current >= bar->value() + visibleRowCount())
        bar->setValue(current - visibleRowCount() + 1);
}

void SongTreeView::guarded(const std::function<void()>& operation)
{
    // The qualified name is essential: a plain guarded() would find this member and call itself
    // without end.
    vereskon::guarded(operation);
}

int SongTreeView::virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // Qt numbers the function keys in sequence, so F5 becomes 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    // Qt gives letters and digits their character codes, A being 65, while its special keys lie
    // far above 0x100 and end as 0 unless listed above.
    return qtKey >= 0 && qtKey < 0x100 ? qtKey : 0;
}

void SongTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint());
    // A row of 0 or more also proves that tree_ is set, as rowAt() returns -1 without a tree.
    if (row >= 0)
        guarded([&] { tree_->clickRow(row); });
}

void SongTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    emit doubleClicked();
    // The handler above may have changed the tree; the item selected now is toggled.
    guarded([&] {
        if (tree_ && tree_->count() > 0)
            tree_->toggle(tree_->selectedItem());
    });
}

void SongTreeView::keyPressEvent(QKeyEvent* event)
{
    // The signal goes out first and for every key, even one with code 0. Its handlers may replace
    // the tree, so tree_ is tested only afterwards.
    emit keyDown(virtualKey(event->key()), event->modifiers());
    if (!tree_ || !navigate(event->key()))
        QAbstractScrollArea::keyPressEvent(event);
}

// The tree's own keys, after the window has seen them. Left closes an open item or goes
// up to the parent; Right opens a closed item with children.
bool SongTreeView::navigate(int qtKey)
{
    const int rows = tree_->rowCount();
    const int current = tree_->currentRow();
    // One row less than fits, so a row of the old page stays in sight: 5 visible rows move by 4.
    // At least 1, or the page keys would stand still in a low view.
    const int page = std::max(1, visibleRowCount() - 1);
    // Clamping lets callers ask for a row beyond either end: Up on row 0 asks for -1 and stays at
    // 0. An empty tree must be left out, since clamp needs a low bound no greater than the high
    // one.
    auto moveTo = [&](int row) {
        if (rows > 0)
            guarded([&] { tree_->moveCurrentRow(std::clamp(row, 0, rows - 1)); });
    };
    auto onItem = [&](auto action) {
        if (rows > 0)
            guarded([&] { action(tree_->itemAtRow(current)); });
    };
    // The tree's keys return true even when nothing could move; otherwise the base class would
    // scroll the view for the same key.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onItem([&](int item) { tree_->toggle(item); });
        return true;
    case Qt::Key_Up:
        moveTo(current - 1);
        return true;
    case Qt::Key_Down:
        moveTo(current + 1);
        return true;
    case Qt::Key_PageUp:
        moveTo(current - page);
        return true;
    case Qt::Key_PageDown:
        moveTo(current + page);
        return true;
    case Qt::Key_Home:
        moveTo(0);
        return true;
    case Qt::Key_End:
        moveTo(rows - 1);
        return true;
    case Qt::Key_Left:
        onItem([&](int item) {
            // A closed or childless item sends the current row to its parent; at the top level
            // parentOf() gives 0 and nothing happens.
            if (tree_->hasSongs(item) && tree_->isOpen(item))
                tree_->close(item);
            else if (const int parent = parentOf(*tree_, item); parent > 0)
                tree_->moveCurrentRow(tree_->rowOfItem(parent));
        });
        return true;
    case Qt::Key_Right:
        onItem([&](int item) {
            if (tree_->hasSongs(item) && !tree_->isOpen(item))
                tree_->open(item);
        });
        return true;
    default:
        return false;
    }
}

void SongTreeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The dotted frame of the current row depends on the focus.
    viewport()->update();
    announceTreeFocus(this);
}

void SongTreeView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void SongTreeView::scrollContentsBy(int, int)
{
    // The offsets count rows, so they cannot serve to shift pixels; the whole viewport is painted
    // again.
    viewport()->update();
}

void SongTreeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows fit, so the page step and range are worked out again, and a
    // current row cut off by shrinking is brought back.
    treeChanged();
}

QSize SongTreeView::sizeHint() const
{
    return QSize(160, 200);
}

QSize SongTreeView::minimumSizeHint() const
{
    return QSize(0, 0);
}

// The hint is a title from the catalogue, always shown as plain text: a title that happens to
// look like markup is not formatted.
bool SongTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && Qt::mightBeRichText(toolTip())) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The conversion escapes markup characters, and returning true keeps the base class from
        // showing the raw title.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(toolTip()), this);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SongTreeView::paintEvent(QPaintEvent*)
{
    if (!tree_)
        return;
    QPainter p(viewport());
    p.setFont(font());
    const int rows = tree_->rowCount();
    const int first = topRow();
    // The extra row is the one cut off at the bottom: a height of 100 with rows of 19 holds 5
    // whole rows and part of a sixth.
    const int last = std::min(rows, first + viewport()->height() / rowHeight_ + 1);
    for (int row = first; row < last; ++row)
        paintRow(p, row, (row - first) * rowHeight_);
}

const QPixmap& SongTreeView::pictureOf(int item) const
{
    if (!tree_->hasSongs(item))
        return leafPicture_;
    return tree_->isOpen(item) ? openPicture_ : closedPicture_;
}

void SongTreeView::paintRow(QPainter& p, int row, int y) const
{
    const int item = tree_->itemAtRow(row);
    const int level = tree_->level(item);
    // The lines go first because the sign is painted over them.
    paintLines(p, item, y);
    paintSign(p, item, y);
    const QPixmap& picture = pictureOf(item);
    if (!picture.isNull())
        p.drawPixmap(pictureX(level), y + (rowHeight_ - kPicture) / 2, kPicture, kPicture, picture);

    const QString text = toUnicode(tree_->text(item));
    const int x = textX(level);
    // The highlight reaches 2 pixels beyond the text on both sides: text 50 wide at x 33 gets a
    // rectangle 54 wide from 31.
    const int width = p.fontMetrics().horizontalAdvance(text) + kTextGap;
    const QRect textRect(x - kTextGap / 2, y, width, rowHeight_);
    const bool current = row == tree_->currentRow();
    if (current)
        p.fillRect(textRect, palette().color(QPalette::Highlight));
    p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(QRect(x, y, viewport()->width() - x, rowHeight_),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (current && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // reduced to stay within the highlight.
        p.drawRect(textRect.adjusted(0, 0, -1, -1));
    }
}

// The lines that join an item to its parent and its siblings, and the columns of its
// ancestors that still have siblings to come.
void SongTreeView::paintLines(QPainter& p, int item, int y) const
{
    const QColor c = palette().color(QPalette::Text);
    const int level = tree_->level(item);
    const int middle = y + rowHeight_ / 2;
    const int x = columnX(level);
    // The first item has nothing above it, so its line starts at the middle. The added 1 includes
    // the pixel row of the horizontal line.
    vline(p, x, item == 1 ? middle : y, middle + 1, c);
    if (hasLaterSibling(*tree_, item))
        vline(p, x, middle, y + rowHeight_, c);
    p.fillRect(x, middle, kStub, 1, c);
    // Starts just below the picture: in a row of 19 the picture covers 1 to 16, and the line fills
    // 17 and 18 down to the first child.
    if (tree_->isOpen(item) && tree_->hasSongs(item))
        vline(p, columnX(level + 1), y + (rowHeight_ + kPicture) / 2, y + rowHeight_, c);
    // Climbs to the top level, drawing a full-height piece in an ancestor's column only where that
    // ancestor's own line continues further down.
    for (int a = parentOf(*tree_, item); a > 0; a = parentOf(*tree_, a)) {
        if (hasLaterSibling(*tree_, a))
            vline(p, columnX(tree_->level(a)), y, y + rowHeight_, c);
    }
}

// The plus or minus sign on the line of an item that has children, where the tree has them.
void SongTreeView::paintSign(QPainter& p, int item, int y) const
{
    if (!tree_->hasSongs(item))
        return;
    const QPixmap& sign = tree_->isOpen(item) ? minusPicture_ : plusPicture_;
    if (sign.isNull())
        return;
    // In device-independent pixels: a sign drawn for a HiDPI screen has more pixels.
    const QSize size = sign.deviceIndependentSize().toSize();
    // Centred where the item's lines meet: a 9 x 9 sign at level 1 in a row of 19 covers x 3 to 11
    // and y 5 to 13, around the point 7, 9.
    p.drawPixmap(QRect(QPoint(columnX(tree_->level(item)) - size.width() / 2,
                           y + (rowHeight_ - size.height()) / 2),
                     size),
        sign);
}

} // namespace vereskon
