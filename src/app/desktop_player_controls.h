#pragma once

#include "mpris_player.h"

#include <QString>
#include <cstdint>

namespace vereskon {

class TForm1;

// The main window as the desktop's player controls drive it. Each command is the window's
// own: play is bPlay, stop is bStop, next is bNextSong, a seek is a move of the position
// slider; previous goes back to the song before the current one. Pause holds the song where it
// is (the sequencer's pause) and play goes on from there. Every command runs through the error
// report, as a click does.
class WindowMprisPlayer : public MprisPlayer {
public:
    explicit WindowMprisPlayer(TForm1& form);

    MprisState state() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seek(int64_t ms) override;
    void setVolume(double volume) override;
    void quit() override;
    void raise() override;

    // The playable song before item n, going round from the first song to the last one; 0
    // when the list has none. Topics and songs without a sound file are passed over, as the
    // sequence passes over them.
    int songBefore(int n) const;

private:
    int currentTrack() const;
    QString slideOnShow() const;

    TForm1& form_;
    mutable int track_ = 0; // the song last seen playing
    mutable qint64 slideKey_ = 0; // the picture last seen on show
    mutable QString slidePath_;
};

// Puts the main window on the session bus as a media player, when there is a session bus;
// it lives as long as the window. The bus hears of changes at the play timer's ticks and after
// the window's commands that leave the timer stopped, so it wakes the program no more often.
void offerToDesktopPlayerControls(TForm1& form);

} // namespace vereskon
