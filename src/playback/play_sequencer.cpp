#include "play_sequencer.h"

#include "ansi_text.h"
#include "media_device.h"
#include "song_tree.h"
#include "time_text.h"
#include "track_bar.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace vereskon {

namespace {

    constexpr uint16_t kEnterKey = 13;
    constexpr int kSongLevel = 2;
    constexpr int32_t kMinuteMs = 60000;
    // The catalogue's mark for a song whose sound file it does not name.
    constexpr const char* kMissingName = "ERROR";
    // Written when a song starts; a literal, whatever the locale's time separator.
    constexpr const char* kZeroTime = "0:00";

    const QString kTitlePrefix = QStringLiteral("ВЕРЕСКОН <Выпуск 1> (");

    // The time text of m minutes and s seconds, or the empty text when it cannot be shown.
    QString timeOrBlank(int32_t minutes, int32_t seconds)
    {
        const auto text = timeText(static_cast<uint16_t>(minutes), static_cast<uint16_t>(seconds));
        return text ? QString::fromStdString(*text) : QString();
    }

} // namespace

PlaySequencer::PlaySequencer(PlaybackSetup setup)
    : s_(std::move(setup))
{
}

void PlaySequencer::tick()
{
    if (s_.device.mode() == ModePlaying) {
        followPlayingSong();
        return;
    }
    if (Seeking || Paused)
        return;
    advance();
}

void PlaySequencer::followPlayingSong()
{
    TrackBar* slider = s_.controls.slider;
    if (!Seeking)
        slider->setPosition(s_.device.position());
    const int32_t t = slider->position() / 1000;
    if (t / 60 != ShownMinutes || t % 60 != ShownSeconds) {
        ShownMinutes = t / 60;
        ShownSeconds = t % 60;
        s_.controls.elapsed->setText(timeOrBlank(ShownMinutes, ShownSeconds));
    }
}

void PlaySequencer::advance()
{
    const uint16_t count = s_.itemCount;
    if (count < 2)
        return;
    CurrentItem = static_cast<uint16_t>(CurrentItem + 1);
    // Past the last item the sequence goes on with item 2. Item 0 does not exist: it is what
    // the 16-bit count wraps to after item 65 535, and it continues the same way.
    if (CurrentItem > count || CurrentItem == 0)
        CurrentItem = 2;
    PlayFile(CurrentItem);
    reveal(CurrentItem);
}

// Selects the item with its topic open, so that the current song is in sight, and names it.
void PlaySequencer::reveal(int n)
{
    s_.songs.select(n);
    s_.songs.open(s_.songs.selectedItem());
    s_.songs.select(n);
    s_.controls.title->setText(toUnicode(s_.songs.text(n)));
    s_.setTitles(kTitlePrefix + s_.controls.title->text() + u')');
}

bool PlaySequencer::PlayFile(int32_t n)
{
    // Both checks come before the device is touched, so a skipped item leaves the previous
    // song's file, range and times in place.
    const AttachedName attached = s_.songs.name(n);
    const std::string name = attached ? *attached : std::string();
    if (name.empty() || name == kMissingName)
        return false;
    if (s_.songs.level(n) != kSongLevel)
        return false;

    s_.device.setFileName(s_.resolvePath(s_.audioDir + name));
    s_.device.open();
    const int32_t length = s_.device.length();
    TrackBar* slider = s_.controls.slider;
    slider->setRange(0, length);
    // Marks are only ever added; those of an earlier song at the same minutes coincide.
    for (int32_t minute = 1; minute <= length / kMinuteMs; ++minute)
        slider->addTick(minute * kMinuteMs);
    const int32_t seconds = roundMillisToSeconds(length);
    s_.device.play();
    showDuration(seconds);
    return true;
}

void PlaySequencer::showDuration(int32_t seconds)
{
    const QString text = timeOrBlank(seconds / 60, seconds % 60);
    s_.controls.duration->setText(text);
    // The elapsed time keeps what it shows when the duration cannot be shown.
    if (!text.isEmpty())
        s_.controls.elapsed->setText(QString::fromLatin1(kZeroTime));
}

void PlaySequencer::startFromSelection(StartCommand command)
{
    SongTree& songs = s_.songs;
    const bool songsOnly = command != StartCommand::Play;
    if (songsOnly && songs.count() == 0)
        return;
    const int selected = songs.selectedItem();
    if (songsOnly && songs.level(selected) != kSongLevel)
        return;
    Paused = false;

    if (command != StartCommand::DoubleClick || s_.device.mode() != ModeStopped)
        stopAnyFile();
    // The next tick advances to the selected item and starts it.
    CurrentItem = static_cast<uint16_t>(selected - 1);
    s_.controls.stopButton->setEnabled(true);
    s_.controls.slider->setEnabled(true);
    if (command == StartCommand::DoubleClick)
        s_.controls.slider->setPosition(0);
    enableTimer();
}

void PlaySequencer::keyDown(uint16_t key)
{
    if (key == kEnterKey)
        startFromSelection(StartCommand::EnterKey);
}

void PlaySequencer::stop()
{
    Paused = false;
    s_.controls.timer->stop();
    s_.device.stop();
    s_.controls.slider->setPosition(0);
    s_.controls.stopButton->setEnabled(false);
    s_.controls.slider->setEnabled(false);
}

void PlaySequencer::next()
{
    // A running sequencer sees the device stopped at its next tick and advances.
    Paused = false;
    stopAnyFile();
}

// The commands that start or skip a song ask for a stop only to make the next tick advance.
// With no file open nothing plays, and the tick advances anyway: asking the device would
// only raise "No MCI device open", and keep a disc that was missing for a moment from ever
// playing again, since every start command would fail at this step.
void PlaySequencer::stopAnyFile()
{
    if (s_.device.isOpen())
        s_.device.stop();
}

void PlaySequencer::seek()
{
    Paused = false;
    Seeking = true;
    const int32_t position = s_.controls.slider->position();
    try {
        // One millisecond before the slider, so that the end of the range leaves a millisecond
        // to play and the next song starts at the next tick instead of this one rewinding.
        s_.device.seek(std::max(position - 1, 0));
        s_.device.play();
    } catch (...) {
        Seeking = false;
        throw;
    }
    Seeking = false;
    const int32_t seconds = roundMillisToSeconds(position);
    s_.controls.elapsed->setText(timeOrBlank(seconds / 60, seconds % 60));
}

// The device's stop keeps the position and its play goes on from there, so a pause is a stop
// that the ticks do not take for the end of the song.
void PlaySequencer::pause()
{
    if (Paused || !s_.controls.timer->isActive() || s_.device.mode() != ModePlaying)
        return;
    s_.device.stop();
    Paused = true;
}

void PlaySequencer::resume()
{
    if (!Paused)
        return;
    Paused = false;
    s_.device.play();
}

void PlaySequencer::enableTimer()
{
    // Starting an active timer would restart its interval and put the next tick off.
    if (!s_.controls.timer->isActive())
        s_.controls.timer->start();
}

} // namespace vereskon
