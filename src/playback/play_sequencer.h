#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QTimer;
class QWidget;

namespace vereskon {

class MediaDevice;
class SongTree;
class TrackBar;

// The player area's controls that the sequencer writes. Not owned.
struct PlayerControls {
    QLabel* duration = nullptr; // the song's length
    QLabel* elapsed = nullptr; // the time played
    QLabel* title = nullptr; // the current item's text
    TrackBar* slider = nullptr; // position in the song, milliseconds
    QWidget* stopButton = nullptr;
    QTimer* timer = nullptr; // the play timer: the sequencer runs exactly while it is active
};

// What the sequencer drives and reads. The tree, the device and the two fields outlive it;
// the fields are read at each use, because the window fills them after making the sequencer.
struct PlaybackSetup {
    SongTree& songs;
    MediaDevice& device;
    PlayerControls controls;
    const uint16_t& itemCount; // the tree's item count, kept in 16 bits
    const std::string& audioDir; // prefix of every sound file (CP1251), joined with no separator
    // Turns AudioDir + a song's name into the path the device opens.
    std::function<std::string(const std::string&)> resolvePath;
    // Receives the caption text that names the current item.
    std::function<void(const QString&)> setTitles;
};

// The command that starts playback at the selected item; they differ in what they accept and
// in what they reset.
enum class StartCommand {
    DoubleClick, // songs only; stops a device that is not stopped; rewinds the slider
    EnterKey, // songs only; always stops
    Play, // any item, a topic too; always stops
};

// Plays the items of the song tree one after another, driven by the play timer.
//
// A tick follows the playing song, or, when the device is not playing, advances to the next
// item and starts it; after the last item it goes on with item 2. Items that cannot be played
// (topics, songs without a sound file name) are shown for one tick and passed over. The end
// of a song is learned only by polling the device's mode.
//
// Errors of the device are not caught here: they leave the operation at the step that raised
// them and go on to the window's error report.
class PlaySequencer {
public:
    explicit PlaySequencer(PlaybackSetup setup);

    // The item last started or tried; the next advance goes to the one after it.
    uint16_t CurrentItem = 1;
    // True while a seek is being applied, so that a tick run meanwhile leaves things alone.
    bool Seeking = false;
    // True while the song is paused: the device is stopped where the sound stopped, and the
    // ticks leave the song, the slider and the times where they are. Every command that starts,
    // stops, skips or seeks ends the pause, as it would end a song that plays.
    bool Paused = false;
    // The elapsed time that the tick last wrote.
    int32_t ShownMinutes = 0;
    int32_t ShownSeconds = 0;

    void tick();
    // Opens and starts item n when it is a song with a sound file name; false when it is not.
    bool PlayFile(int32_t n);
    void startFromSelection(StartCommand command);
    // A key pressed in the tree: Enter starts the selected song; other keys belong to the tree.
    void keyDown(uint16_t key);
    // Stop asks the device even with no file open, and then reports "No MCI device open",
    // as seeking does; the commands that start a song or skip one never meet that error.
    void stop();
    void next();
    // The user moved the slider.
    void seek();
    // Holds the playing song where it is; nothing happens when no song plays.
    void pause();
    // Plays the paused song on from where it was held.
    void resume();

private:
    void followPlayingSong();
    void advance();
    void reveal(int n);
    void showDuration(int32_t seconds);
    void enableTimer();
    void stopAnyFile();

    PlaybackSetup s_;
};

} // namespace vereskon
