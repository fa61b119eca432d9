// The main window's song chooser handler.
#include "main_window.h"

namespace vereskon {

void TForm1::SpeedButton4Click() { }

} // namespace vereskon
