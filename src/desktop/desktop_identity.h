#pragma once

namespace vereskon {

// Gives the program the application id of its desktop entry, so that the desktop's task
// switcher and dock show it as the menu does.
void setUpDesktopIdentity();

// Gives the program's windows their icon. Start-up calls it once the main window is shown:
// decoding the renderings would hold the window back.
void giveWindowsTheirIcon();

} // namespace vereskon
