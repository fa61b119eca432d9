#pragma once

namespace vereskon {

// Gives the program's windows its icon and the application id of its desktop entry, so that
// the desktop's task switcher and dock show them as the menu does.
void setUpDesktopIdentity();

} // namespace vereskon
