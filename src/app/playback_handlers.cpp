// The main window's playback handlers.
#include "main_window.h"

namespace vereskon {

void TForm1::createPlayback() { }
void TForm1::Timer1Timer() { }
void TForm1::Outline1DblClick() { }
void TForm1::Outline1KeyDown(uint16_t, Qt::KeyboardModifiers) { }
void TForm1::bPlayClick() { }
void TForm1::bStopClick() { }
void TForm1::bNextSongClick() { }
void TForm1::rxSlider1Change() { }

} // namespace vereskon
