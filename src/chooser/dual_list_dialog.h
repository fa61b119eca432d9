#pragma once

#include "song_tree.h"

#include <QDialog>
#include <Qt>

class QLabel;
class QPushButton;
class QToolButton;

namespace vereskon {

class SongTreeView;

// The song chooser: the left-out songs on the left, the chosen ones on the right, and the
// buttons that move topics and songs between them.
//
// The left tree is loaded from the store once, at creation, and keeps its content between
// openings; the main window fills the right tree at each opening and applies the result.
// The moves themselves live in move_entry.h; the handlers here only forward to them.
class TDualListDlg : public QDialog {
public:
    explicit TDualListDlg(QWidget* parent = nullptr);
    ~TDualListDlg() override;

    // --- controls, in the order of the window's definition ---------------------------------
    QPushButton* OKBtn; // stores the choice and makes it the playing list
    QPushButton* CancelBtn; // forgets every move
    QLabel* SrcLabel; // caption of the left-out songs
    QLabel* DstLabel; // caption of the chosen songs
    QToolButton* IncludeBtn; // moves the left selection to the right
    QToolButton* IncAllBtn; // moves everything to the right
    QToolButton* ExcludeBtn; // moves the right selection to the left
    QToolButton* ExAllBtn; // moves everything to the left
    QWidget* Bevel1; // the line above the bottom strip
    SongTreeView* SrcList; // the left-out songs
    SongTreeView* DstList; // the chosen songs

    SongTree& sourceSongs() { return sourceSongs_; }
    SongTree& chosenSongs() { return chosenSongs_; }

    // --- handlers ----------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void SetButtons();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExcAllBtnClick();
    void SrcListDblClick();
    void DstListDblClick();
    void SrcListKeyDown(int key, Qt::KeyboardModifiers shift);
    void DstListKeyDown(int key, Qt::KeyboardModifiers shift);
    // Focuses the list, selects near the old item number and updates the buttons.
    void RestoreSelection(SongTreeView* list, int old);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createButtons();
    void createLists();
    void bindHandlers();

    // The models of SrcList and DstList; the views let go of them in the destructor.
    SongTree sourceSongs_;
    SongTree chosenSongs_;
};

} // namespace vereskon
