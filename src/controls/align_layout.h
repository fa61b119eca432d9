#pragma once

#include <QLayout>
#include <QList>
#include <vector>

namespace vereskon {

// The edge of the parent's free area that a control sticks to.
enum class Align { None, Top, Bottom, Left, Right, Client };

// Hands out a parent's client area to its docked controls: the top-aligned ones first, then
// the bottom, left and right ones, and a client-aligned control gets what is left.
//
// A left or right control keeps its own width and gets the full free height, a top or
// bottom one its own height; so resizing a docked control and laying out again moves the
// others. Among controls of one alignment the order is their place along that edge (the
// leading edge for top and left, the trailing edge for bottom and right), ties by the order
// of adding, so a bar added before the panel it resizes can still stand beside it.
//
// The layout never makes its parent bigger: sizes come from the window.
class AlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    // The widget's current geometry gives its size and its place along the edge.
    // Align::None adds nothing: such a widget keeps the geometry it is given.
    void add(QWidget* w, Align a);
    // Changes the alignment of a widget already added (None takes it out of the layout).
    void setAlign(QWidget* w, Align a);
    Align alignOf(const QWidget* w) const;
    // In order of adding.
    QList<QWidget*> widgets() const;

    // While suspended, setGeometry does nothing; resuming lays out again.
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended_; }
    // Lays the parent's contents rectangle out again at once.
    void relayout();

    // QLayout
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry {
        QLayoutItem* item;
        Align align;
    };

    void arrange(QRect free) const;
    std::vector<const Entry*> inLayoutOrder() const;

    std::vector<Entry> entries_;
    bool suspended_ = false;
};

} // namespace vereskon
