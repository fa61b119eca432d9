#pragma once

#include "song_tree.h"

#include <QMainWindow>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;

namespace vereskon {

class AlignLayout;
class CatalogueSongs;
class DiscSource;
class ExpandCollapse;
class MediaDevice;
class Panel;
class PlaySequencer;
class Slideshow;
class SongTreeView;
class TAboutBox;
class TDualListDlg;
class TForm2;
class TIniFile;
class TSplitter;
class TitleSearch;
class TrackBar;

// The main window: the song tree, the picture area and the player controls.
//
// Controls keep the names of the window's definition and are created in its order; each
// handler is a public method that forwards to the class that owns the behaviour.
class TForm1 : public QMainWindow {
public:
    // programDir: the folder of the program file, the disc's root. device: the media player.
    TForm1(std::string programDir, std::unique_ptr<MediaDevice> device, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs the program entry creates after this window.
    void attachDialogs(TForm2* search, TAboutBox* about, TDualListDlg* chooser);
    // What "Открыть диск…" does: finding discs is the program entry's business.
    void setDiscOpener(std::function<void()> opener) { discOpener_ = std::move(opener); }

    // --- controls, in the order of creation --------------------------------------------------
    QWidget* client; // the client area, laid out by alignment
    Panel* Panel1; // toolbar
    QToolButton* sBut1; // expand all
    QToolButton* sBut2; // collapse all
    QToolButton* SpeedButton4; // song chooser
    QToolButton* SpeedButton3; // about box
    QToolButton* SpeedButton6; // exit
    Panel* Panel4; // holds the tree
    SongTreeView* Outline1; // the main song tree: the playing list
    TSplitter* Splitter1; // between the tree and the player area
    Panel* Panel2; // the player area
    Panel* Panel5; // picture area
    Panel* Panel7; // spacer above the picture
    Panel* Panel12; // spacer below the picture
    std::unique_ptr<MediaDevice> MPlay1; // the media player, never visible
    Panel* Panel10; // picture frame
    QLabel* Image1; // the slide, stretched to the frame
    Panel* Panel3; // player controls
    Panel* Panel8; // title strip
    QLabel* Label2; // the current song's title
    Panel* Panel9; // time strip
    QLabel* Label1; // song duration
    QLabel* Label5; // elapsed time
    QToolButton* bPlay; // play the selected item
    QToolButton* bStop; // stop
    QToolButton* bNextSong; // next item
    TrackBar* rxSlider1; // position in the song, milliseconds
    QStatusBar* StatusBar1; // empty
    QTimer* Timer1; // play timer, 200 ms
    QTimer* Timer2; // slide timer, 30 s

    QMenu* File1;
    QAction* openDiscAction; // another disc while the player runs, above Exit1
    QAction* Exit1;
    QMenu* View1;
    QAction* N5; // find
    QAction* N6; // find next
    QAction* Collapse1; // expand or collapse all, by its caption
    QMenu* Help1;
    QAction* About1;
    QMenu* PopupMenu1; // the tree's pop-up menu
    QAction* Play1;
    QAction* Stop1;
    QAction* N2; // find
    QAction* N4; // find next
    QAction* N8; // exit

    // --- fields --------------------------------------------------------------------------
    uint16_t ItemCount = 0;
    std::string ProgramDir; // the disc's root, ending in a separator (UTF-8)
    std::string AudioDir; // prefix of every sound file (CP1251, as in the catalogue)
    std::string PictureDir; // prefix of every slide (CP1251)
    uint16_t PictureQnt = 0; // number of slides
    std::string PictureName; // file-name stem of the slides (CP1251)
    uint16_t PictureNo = 0; // the slide last shown
    std::unique_ptr<TIniFile> CatalogueIni;
    std::unique_ptr<TIniFile> StoreIni;

    // The path on this run's disc of a path from the catalogue (UTF-8), where the sounds and
    // slides are opened: a file of the disc's folder, or one inside its image.
    std::string discPath(const std::string& cataloguePath) const;

    SongTree& songs() { return songs_; }
    PlaySequencer& sequencer() { return *sequencer_; }
    TitleSearch& search() { return *search_; }
    ExpandCollapse& expandCollapse() { return *expandCollapse_; }
    Slideshow& slideshow() { return *slideshow_; }
    TForm2* searchWindow() const { return form2_; }
    TDualListDlg* chooser() const { return dualListDlg_; }

    // --- handlers ------------------------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void LoadALL();
    void Splitter1Moved();
    void Exit1Click();
    void About1Click();
    void SpeedButton3Click();
    void openDiscClick();

    void Timer1Timer();
    void Outline1DblClick();
    void Outline1KeyDown(uint16_t key, Qt::KeyboardModifiers shift);
    void bPlayClick();
    void bStopClick();
    void bNextSongClick();
    void rxSlider1Change();

    void SpeedButton4Click();

    void N5Click();
    void N6Click();
    void sBut1Click();
    void sBut2Click();
    void Collapse1Click();
    void Outline1Click();
    void Timer2Timer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolbar();
    void createTree();
    void createPlayerArea();
    void createPictureArea(Panel* parent, AlignLayout& layout);
    void createPlayerControls(Panel* parent, AlignLayout& layout);
    void createMenus();
    void createTimers();
    void bindHandlers();
    void fitPlayerControls();
    QSize frameSize() const;
    void followFrame();
    void centreOnScreen();
    // Each subsystem makes the object that owns its behaviour (in its own handlers file).
    void createPlayback();
    void createBrowse();
    // Start-up's steps with the disc's store (start_up.cpp).
    void openDiscAndItsStore();
    std::exception_ptr loadChosenList();
    void fitChooserToDisc();

    SongTree songs_;
    // Where the catalogue, the sounds and the slides are read: the disc's folder or its image,
    // opened at start-up from ProgramDir.
    std::shared_ptr<DiscSource> disc_;
    // The subsystems' objects; shared pointers so that only their handlers files need to
    // know their types.
    std::shared_ptr<PlaySequencer> sequencer_;
    std::shared_ptr<TitleSearch> search_;
    std::shared_ptr<ExpandCollapse> expandCollapse_;
    std::shared_ptr<Slideshow> slideshow_;
    TForm2* form2_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    TDualListDlg* dualListDlg_ = nullptr;
    std::function<void()> discOpener_;
    // The disc's songs, kept from start-up until the chooser's left-out list is checked
    // against them; and whether start-up put the catalogue in the place of a stored list that
    // could not serve, so that the left-out list is empty as well.
    std::unique_ptr<CatalogueSongs> discSongs_;
    bool playsWholeCatalogue_ = false;
    bool shownOnce_ = false;
    QSize frame_; // the window manager's frame as last seen; invalid before the first look
};

} // namespace vereskon
