#include "desktop_player_controls.h"

#include "ansi_text.h"
#include "catalogue_keys.h"
#include "disc_paths.h"
#include "error_report.h"
#include "main_window.h"
#include "media_device.h"
#include "mpris_service.h"
#include "play_sequencer.h"
#include "program.h"
#include "slideshow.h"
#include "track_bar.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace vereskon {

namespace {

    bool isPlayableSong(const SongTree& songs, int n)
    {
        if (songs.level(n) != 2)
            return false;
        const AttachedName name = songs.name(n);
        return name && !name->empty() && *name != keys::kError;
    }

} // namespace

WindowMprisPlayer::WindowMprisPlayer(TForm1& form)
    : form_(form)
{
}

// The song that plays is the current item once the sequencer has shown its title; a topic
// passed over or a song that failed to open leaves the one before.
int WindowMprisPlayer::currentTrack() const
{
    SongTree& songs = form_.songs();
    const int n = form_.sequencer().CurrentItem;
    if (n >= 1 && n <= songs.count() && songs.level(n) == 2
        && form_.Label2->text() == toUnicode(songs.text(n)))
        track_ = n;
    if (track_ > songs.count() || (track_ != 0 && songs.level(track_) != 2))
        track_ = 0;
    return track_;
}

// The slideshow puts a new picture up only when a slide loaded, so a new picture is the
// slide of the current number.
QString WindowMprisPlayer::slideOnShow() const
{
    const qint64 key = form_.Image1->pixmap().cacheKey();
    if (form_.Image1->pixmap().isNull())
        return {};
    if (key != slideKey_) {
        slideKey_ = key;
        const SlideSettings settings { form_.PictureDir, form_.PictureName, form_.PictureQnt };
        // A slide inside a disc image is no file the desktop could show.
        const QString path = QString::fromStdString(
            form_.discPath(Slideshow::slidePath(settings, form_.PictureNo)));
        slidePath_ = QFileInfo(path).isFile() ? path : QString();
    }
    return slidePath_;
}

MprisState WindowMprisPlayer::state() const
{
    MprisState s;
    const bool running = form_.Timer1->isActive() && form_.ItemCount >= 2;
    s.canPlay = form_.ItemCount >= 2;
    s.paused = running && form_.sequencer().Paused;
    s.playing = running && !s.paused;
    s.canGoNext = running;
    s.canGoPrevious = running;
    s.track = currentTrack();
    if (s.track != 0) {
        const SongTree& songs = form_.songs();
        s.title = toUnicode(songs.text(s.track));
        s.album = toUnicode(songs.text(songs.topicOf(s.track)));
        s.lengthMs = form_.rxSlider1->max();
        s.positionMs = form_.rxSlider1->position();
    }
    s.canSeek = running && s.track != 0 && form_.rxSlider1->isEnabled() && s.lengthMs > 0;
    s.artPath = slideOnShow();
    s.volume = form_.MPlay1->volume();
    return s;
}

void WindowMprisPlayer::play()
{
    if (form_.sequencer().Paused)
        guarded([this] { form_.sequencer().resume(); });
    else
        guarded([this] { form_.bPlayClick(); });
}

void WindowMprisPlayer::pause()
{
    guarded([this] { form_.sequencer().pause(); });
}

void WindowMprisPlayer::stop()
{
    guarded([this] { form_.bStopClick(); });
}

void WindowMprisPlayer::next()
{
    guarded([this] { form_.bNextSongClick(); });
}

int WindowMprisPlayer::songBefore(int n) const
{
    const SongTree& songs = form_.songs();
    const int count = songs.count();
    for (int step = 1; step < count; ++step) {
        // The sequence runs over items 2 to the last; going back goes round the same way.
        int m = n - step;
        while (m < 2)
            m += count - 1;
        if (isPlayableSong(songs, m))
            return m;
    }
    return n >= 1 && n <= count && isPlayableSong(songs, n) ? n : 0;
}

// As "Следующая" does, from one item further back: the next tick advances to that song.
void WindowMprisPlayer::previous()
{
    guarded([this] {
        const int current = currentTrack() != 0 ? currentTrack() : form_.sequencer().CurrentItem;
        const int song = songBefore(current);
        if (song == 0)
            return;
        form_.sequencer().CurrentItem = static_cast<uint16_t>(song - 1);
        form_.bNextSongClick();
    });
}

void WindowMprisPlayer::seek(int64_t ms)
{
    guarded([this, ms] {
        form_.rxSlider1->setPosition(static_cast<int>(ms));
        form_.rxSlider1Change();
    });
}

void WindowMprisPlayer::setVolume(double volume)
{
    form_.MPlay1->setVolume(volume);
}

void WindowMprisPlayer::quit()
{
    guarded([this] { form_.Exit1Click(); });
}

void WindowMprisPlayer::raise()
{
    form_.setWindowState(form_.windowState() & ~Qt::WindowMinimized);
    form_.show();
    form_.QWidget::raise();
    form_.activateWindow();
}

namespace {

    // The service and the player it drives, owned by the window.
    class DesktopPlayerControls : public QObject {
    public:
        explicit DesktopPlayerControls(TForm1& form)
            : QObject(&form)
            , player_(form)
            , service_(player_, QString::fromUtf8(kApplicationTitle), this)
        {
            // Connected after the window's own handlers, so each runs once they are done.
            const auto refresh = [this] { service_.refresh(); };
            connect(form.Timer1, &QTimer::timeout, this, refresh);
            connect(form.Timer2, &QTimer::timeout, this, refresh);
            connect(form.bStop, &QToolButton::clicked, this, refresh);
            connect(form.Stop1, &QAction::triggered, this, refresh);
            connect(form.SpeedButton4, &QToolButton::clicked, this, refresh);
            connect(form.rxSlider1, &TrackBar::changed, this, [this] { service_.seeked(); });
        }
        MprisService& service() { return service_; }

    private:
        WindowMprisPlayer player_;
        MprisService service_;
    };

} // namespace

void offerToDesktopPlayerControls(TForm1& form)
{
    auto controls = std::make_unique<DesktopPlayerControls>(form);
    if (controls->service().publishOn(QDBusConnection::sessionBus()))
        controls.release(); // the window owns it now
}

} // namespace vereskon
