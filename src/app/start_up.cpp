// Start-up, resizing and shut-down of the main window.
#include "about_box.h"
#include "catalogue_file.h"
#include "catalogue_keys.h"
#include "catalogue_loader.h"
#include "catalogue_text.h"
#include "codec_installer.h"
#include "disc_identity.h"
#include "disc_paths.h"
#include "disc_source.h"
#include "disc_store.h"
#include "dual_list_dialog.h"
#include "error_report.h"
#include "ini_file.h"
#include "main_window.h"
#include "panel.h"
#include "selection_store.h"
#include "store_fit.h"
#include "store_keys.h"
#include "track_bar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <exception>

namespace vereskon {

namespace {

    // The failure of a stored list whose names section is longer than the list.
    constexpr std::string_view kNamesToSpare = "Outline index not found";

    constexpr int kMinOuterWidth = 640;
    constexpr int kMinOuterHeight = 480;

    std::string withSeparator(std::string dir)
    {
        if (dir.empty() || dir.back() != '/')
            dir += '/';
        return dir;
    }

    // Stores the first-run flag, an empty left-out list and the whole catalogue as the chosen
    // list in one replace of the store, so that no crash or full disc can leave the flag
    // without the lists. A store that cannot be written ends start-up with an empty tree.
    void storeFirstChoice(SongTree& wholeCatalogue)
    {
        SongTree leftOut;
        try {
            SaveSongLists(store::kFileNameCapitalised,
                { { store::kNotSelected, &leftOut }, { store::kSelected, &wholeCatalogue } },
                { { store::kOptions, store::kDriver, "1" } });
        } catch (...) {
            wholeCatalogue.clear();
            throw;
        }
    }

    // The disc at the program's folder: a folder, or an image file. An image that cannot be
    // read is reported and read as a disc without files, so the player opens with the empty
    // tree, as without a disc.
    std::shared_ptr<DiscSource> discAt(const std::string& programDir)
    {
        try {
            return openDisc(programDir);
        } catch (const DiscError& error) {
            ErrorReport::post(error.what());
            std::string location = programDir;
            while (location.size() > 1 && location.back() == '/')
                location.pop_back();
            return noDisc(location);
        }
    }

    // The catalogue's file as read from the disc; a damaged one is reported and reads as empty.
    std::shared_ptr<const ProfileFile> catalogueFileOn(
        const DiscSource& disc, const std::string& path)
    {
        try {
            return readCatalogueFile(disc, path);
        } catch (const ReportedError& error) {
            ErrorReport::post(error.what());
            return std::make_shared<const ProfileFile>();
        }
    }

    // The reader of the catalogue, in the program's CP1251 whatever its file's encoding. Its
    // first text is made from the bytes already read; after a release it reads them again.
    std::unique_ptr<TIniFile> catalogueOn(std::shared_ptr<DiscSource> disc, const std::string& path,
        std::shared_ptr<const ProfileFile> bytesRead)
    {
        auto first = std::make_shared<std::shared_ptr<const ProfileFile>>(
            asCatalogueText(std::move(bytesRead)));
        return std::make_unique<TIniFile>(
            path, [disc, path, first]() -> std::shared_ptr<const ProfileFile> {
                if (*first)
                    return std::exchange(*first, nullptr);
                return asCatalogueText(catalogueFileOn(*disc, path));
            });
    }

} // namespace

std::string TForm1::discPath(const std::string& cataloguePath) const
{
    return disc_ ? resolveDiscPath(*disc_, cataloguePath) : std::string();
}

void TForm1::FormCreate()
{
    // Both files are read at start-up only, so their texts need not stay for the program's
    // life (megabytes for a large collection). The store's copy stays until the windows are
    // all made: the chooser reads its list from it.
    const auto releaseTexts = qScopeGuard([this] {
        if (CatalogueIni)
            CatalogueIni->releaseSnapshot();
        QTimer::singleShot(0, this, [this] {
            if (StoreIni)
                StoreIni->releaseSnapshot();
        });
    });
    ProgramDir = withSeparator(ProgramDir);
    openDiscAndItsStore();
    AudioDir = CatalogueIni->ReadString(keys::kMain, keys::kAudioDir, keys::kError);
    PictureDir = CatalogueIni->ReadString(keys::kMain, keys::kPictureDir, keys::kError);
    PictureQnt
        = static_cast<uint16_t>(CatalogueIni->ReadInteger(keys::kMain, keys::kPictureQnt, 0));
    PictureName = CatalogueIni->ReadString(keys::kMain, keys::kPictureName, "");

    StoreIni = std::make_unique<TIniFile>(store::kFileName);
    // The installer is tried once, on the run that finds the flag unset. A store longer than
    // any the program writes is damaged: it is reported once start-up is done and kept as it
    // is, and the player plays the catalogue without storing it.
    bool returning = false;
    std::exception_ptr unreadable;
    try {
        returning = StoreIni->ReadBool(store::kOptions, store::kDriver, false);
    } catch (const ProfileDamagedError&) {
        unreadable = std::current_exception();
        playsWholeCatalogue_ = true;
    }
    if (returning) {
        unreadable = loadChosenList();
    } else if (!unreadable) {
        startCodecInstaller(ProgramDir);
        storeFirstChoice(songs_);
    }
    // The chooser never stores an empty choice, so an empty chosen list is none of the user's:
    // it is a run that found no catalogue, or a store that lost its lists. The catalogue
    // gives the list anew each time, so that a disc read later shows its songs. A list that
    // could not be read, or kept no song of this disc, is the user's all the same: the
    // catalogue plays in its place, and the store stays as it is until the next OK.
    if (songs_.count() == 0 && returning) {
        LoadALL();
        if (!playsWholeCatalogue_)
            storeFirstChoice(songs_);
    }
    ItemCount = static_cast<uint16_t>(songs_.count());
    sBut2->setEnabled(false);
    PictureNo = 0;
    if (unreadable)
        std::rethrow_exception(unreadable);
}

// The disc, its catalogue, the disc's identity from the catalogue's bytes as they were read,
// and the disc's own store. The tree holds the whole catalogue afterwards: a first run's
// list, and what a stored list is checked against.
void TForm1::openDiscAndItsStore()
{
    disc_ = discAt(ProgramDir);
    const std::string path = resolveDiscPath(*disc_, keys::kFileName);
    std::shared_ptr<const ProfileFile> bytes = catalogueFileOn(*disc_, path);
    const std::string identity = discIdentity(bytes->bytes());
    CatalogueIni = catalogueOn(disc_, path, std::move(bytes));
    LoadALL();
    discSongs_ = std::make_unique<CatalogueSongs>(songs_);
    useStoreOfDisc(identity, *discSongs_);
}

// Loads the stored chosen list and checks it against the disc. A list that fails to load, or
// that holds no song of the disc, leaves the tree empty for the catalogue to fill; the
// failure is returned, to be reported once start-up is done.
std::exception_ptr TForm1::loadChosenList()
{
    std::exception_ptr failure;
    bool whole = true; // every item of the list loaded, with its name
    try {
        LoadSongList(store::kFileName, store::kSelected, songs_);
    } catch (const OutlineError& error) {
        failure = std::current_exception();
        // Names to spare fail once the whole list has loaded, every item named.
        whole = std::string_view(error.what()) == kNamesToSpare;
    } catch (...) {
        failure = std::current_exception();
        whole = false;
    }
    const bool stored = !whole || songs_.count() > 0;
    if (whole)
        fitChosenList(songs_, *discSongs_);
    if (stored && (!whole || songs_.count() == 0)) {
        songs_.clear();
        playsWholeCatalogue_ = true;
    }
    return failure;
}

// The chooser's left-out list, loaded from the store as the chooser was made, is checked
// against the disc like the chosen list: the disc's songs that neither list holds join it.
// With the whole catalogue playing in place of the chosen list, nothing is left out.
void TForm1::fitChooserToDisc()
{
    if (!dualListDlg_ || !discSongs_)
        return;
    const std::unique_ptr<CatalogueSongs> disc = std::move(discSongs_);
    if (playsWholeCatalogue_)
        dualListDlg_->sourceSongs().clear();
    else
        fitLeftOutList(dualListDlg_->sourceSongs(), songs_, *disc);
}

void TForm1::FormDestroy()
{
    CatalogueIni.reset();
}

void TForm1::LoadALL()
{
    loadAll(songs_, *CatalogueIni);
}

void TForm1::FormResize()
{
    const QSize frame = frameSize();
    const QSize outer = size() + frame;
    if (outer.width() < kMinOuterWidth || outer.height() < kMinOuterHeight) {
        resize(std::max(outer.width(), kMinOuterWidth) - frame.width(),
            std::max(outer.height(), kMinOuterHeight) - frame.height());
    }
    fitPlayerControls();
}

void TForm1::Splitter1Moved()
{
    fitPlayerControls();
}

void TForm1::fitPlayerControls()
{
    rxSlider1->resize(Panel3->width() - rxSlider1->x(), rxSlider1->height());
    // The title label grows with its text, as far as its strip reaches.
    Label2->resize(std::max(42, Panel8->width() - Label2->x() - 2), Label2->height());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager frames the window after it is shown, and nothing but the window
    // becoming exposed says so when the frame leaves the client where it was.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        followFrame();
    // The player controls also change width when the layout settles after the window's own
    // resize (on the first show above all); the slider and the title
    // follow them every time.
    if (watched == Panel3 && event->type() == QEvent::Resize)
        fitPlayerControls();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::openDiscClick()
{
    if (discOpener_)
        discOpener_();
}

void TForm1::About1Click()
{
    if (aboutBox_)
        aboutBox_->exec();
}

void TForm1::SpeedButton3Click()
{
    About1Click();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    followFrame();
    guarded([this] { FormResize(); });
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    followFrame();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    // The first show only: restoring the window from minimised shows it again, and the
    // slides keep the slide timer's beat.
    shownOnce_ = true;
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    followFrame();
    centreOnScreen();
    guarded([this] { Timer2Timer(); });
}

// The smallest size is the outer frame's, but the window manager takes it as a size of the
// client area: it follows the frame, which is known only once the window manager has framed
// the window and may change later. The window opened at the outer size it is meant to have
// before its frame was known, so it keeps that outer size when the frame arrives.
void TForm1::followFrame()
{
    const QSize frame = frameSize();
    if (frame == frame_)
        return;
    // Until the first frame is known the window's size was set as if it had none.
    const QSize known = frame_.isValid() ? frame_ : QSize(0, 0);
    const bool firstFrame = known.isEmpty() && !frame.isEmpty();
    const QSize outer = size() + known;
    frame_ = frame;
    setMinimumSize(QSize(kMinOuterWidth, kMinOuterHeight) - frame);
    if (firstFrame && isVisible()) {
        resize(outer - frame);
        centreOnScreen();
    }
}

// Outer size less client size. The window's own frame margins are asked for, as they are read
// afresh once the window manager has changed them; the widget's copy of them is refreshed
// only when the window moves or is resized.
QSize TForm1::frameSize() const
{
    if (const QWindow* window = windowHandle()) {
        const QMargins m = window->frameMargins();
        // While the window manager is still putting its frame round the window, the margins
        // can be read off a frame of another size; such a reading is no frame at all.
        if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
            return frame_.isValid() ? frame_ : QSize(0, 0);
        return { m.left() + m.right(), m.top() + m.bottom() };
    }
    return frameGeometry().size() - size();
}

void TForm1::centreOnScreen()
{
    // The outer rectangle comes from the window's own size and the frame last read, and is
    // placed through the window's frame margins: right after a resize the widget's copy of
    // its frame can still be that of another size, and the window would open off centre.
    if (const QScreen* screen = this->screen()) {
        QRect outer(QPoint(0, 0), size() + (frame_.isValid() ? frame_ : QSize(0, 0)));
        outer.moveCenter(screen->availableGeometry().center());
        if (QWindow* window = windowHandle())
            window->setFramePosition(outer.topLeft());
        else
            move(outer.topLeft());
    }
}

} // namespace vereskon
