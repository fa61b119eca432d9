// The main window's playback handlers.
#include "application_title.h"
#include "main_window.h"
#include "media_device.h"
#include "play_sequencer.h"

#include <QToolButton>

namespace vereskon {

namespace {

    // The longest caption the window takes over from the application title.
    constexpr int kMaxCaption = 255;

} // namespace

void TForm1::createPlayback()
{
    PlayerControls controls { Label1, Label5, Label2, rxSlider1, bStop, Timer1 };
    PlaybackSetup setup {
        songs_,
        *MPlay1,
        controls,
        ItemCount,
        AudioDir,
        [this](const std::string& path) { return discPath(path); },
        [this](const QString& text) {
            // The caption is the application title as it is handed back, cut to its length.
            const QString caption = text.left(kMaxCaption);
            setApplicationTitle(caption);
            setWindowTitle(applicationTitle());
        },
    };
    sequencer_ = std::make_shared<PlaySequencer>(std::move(setup));
}

void TForm1::Timer1Timer()
{
    sequencer_->tick();
}

void TForm1::Outline1DblClick()
{
    sequencer_->startFromSelection(StartCommand::DoubleClick);
}

void TForm1::Outline1KeyDown(uint16_t key, Qt::KeyboardModifiers)
{
    sequencer_->keyDown(key);
}

void TForm1::bPlayClick()
{
    sequencer_->startFromSelection(StartCommand::Play);
}

void TForm1::bStopClick()
{
    sequencer_->stop();
}

void TForm1::bNextSongClick()
{
    sequencer_->next();
}

void TForm1::rxSlider1Change()
{
    sequencer_->seek();
}

} // namespace vereskon
