// The main window's browsing handlers: find, expand and collapse, the slideshow.
#include "main_window.h"

namespace vereskon {

void TForm1::createBrowse() { }
void TForm1::N5Click() { }
void TForm1::N6Click() { }
void TForm1::sBut1Click() { }
void TForm1::sBut2Click() { }
void TForm1::Collapse1Click() { }
void TForm1::Outline1Click() { }
void TForm1::Timer2Timer() { }

} // namespace vereskon
