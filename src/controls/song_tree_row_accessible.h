#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace vereskon {

class SongTreeView;

// One visible row of a song tree as a tree item. It keeps its row number only; its title,
// level and states are read from the tree at each question.
class SongTreeRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SongTreeRowAccessible(SongTreeView* view, int row);

    int row() const { return row_; }
    SongTreeView* view() const { return view_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // A topic with songs opens and closes; any row can become the current row.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int item() const;

    QPointer<SongTreeView> view_;
    int row_;
};

} // namespace vereskon
