#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <exception>
#include <functional>

namespace vereskon {

class SongTree;

// Shows a SongTree and turns the mouse and keys into operations on it.
//
// The tree owns every rule (rows, current row, selection, the click reaction); the view
// keeps nothing but its scroll position. It paints only the rows in sight, so a tree of
// 65,535 items scrolls as lightly as a short one.
class SongTreeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SongTreeView(QWidget* parent = nullptr);
    ~SongTreeView() override;

    // Not owned. The view registers the tree's change listener to repaint and to keep the
    // current row in sight; the tree must outlive the view or be replaced before it goes.
    void setTree(SongTree* tree);
    SongTree* tree() const { return tree_; }

    // 16 x 16 pictures: an open item with children, a closed one, an item without children.
    void setPictures(QPixmap open, QPixmap closed, QPixmap leaf);
    // Signs drawn on the tree line of an item with children: plus while it is closed, minus
    // while it is open. A tree without them shows the lines only.
    void setSignPictures(QPixmap plus, QPixmap minus);

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);

    // The first row in sight and how many rows fit whole.
    int topRow() const;
    int visibleRowCount() const;
    // The row under a point of the viewport, or -1 below the last row.
    int rowAt(QPoint viewportPos) const;

    // The classic virtual key code of a Qt key: 13 Enter, 27 Escape, 32 Space, 33-36 page
    // keys, End and Home, 37-40 arrows; other keys below 0x100 as they are, the rest 0.
    static int virtualKey(int qtKey);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void doubleClicked();
    void keyDown(int key, Qt::KeyboardModifiers mods);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void treeChanged();
    void updateScrollBar();
    void scrollToCurrentRow();
    bool navigate(int qtKey);
    void guarded(const std::function<void()>& operation);
    void paintRow(QPainter& p, int row, int y) const;
    void paintSign(QPainter& p, int item, int y) const;
    void paintLines(QPainter& p, int item, int y) const;
    const QPixmap& pictureOf(int item) const;

    SongTree* tree_ = nullptr;
    QPixmap openPicture_;
    QPixmap closedPicture_;
    QPixmap leafPicture_;
    QPixmap plusPicture_;
    QPixmap minusPicture_;
    int rowHeight_ = 19;
};

} // namespace vereskon
