#pragma once

#include <QString>
#include <cstdint>

namespace vereskon {

// What the desktop's player controls (media keys, the sound menu, the lock screen) see of the
// player at one moment.
struct MprisState {
    bool playing = false; // the sequence runs and is not paused
    bool paused = false; // a song is held where it was paused
    bool canPlay = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canSeek = false;
    int track = 0; // the song's item number in the playing list, 0 for none
    QString title; // the song
    QString album; // its topic
    int64_t lengthMs = 0;
    int64_t positionMs = 0;
    QString artPath; // the slide on show, a path of this file system; empty for none
    double volume = 1.0; // the loudness, 0 to 1

    bool operator==(const MprisState&) const = default;
};

// The player as the desktop's controls drive it: the window's own commands behind a small
// interface, so that the bus adaptor knows nothing of the window.
class MprisPlayer {
public:
    virtual ~MprisPlayer() = default;

    virtual MprisState state() const = 0;
    // Resumes a paused song, or starts the selected item as the play button does.
    virtual void play() = 0;
    // Holds the playing song where it is.
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // To a millisecond of the song, as a move of the position slider does.
    virtual void seek(int64_t ms) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void quit() = 0;
    virtual void raise() = 0;
};

} // namespace vereskon
