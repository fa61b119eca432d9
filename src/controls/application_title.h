#pragma once

#include <QString>

namespace vereskon {

// The application title: the name the taskbar shows through the main window's caption, and
// the title of every error box. The play sequencer changes it while songs play.
//
// It is kept here rather than as Qt's application display name: Qt's X11 and Wayland
// platforms append " — " and the display name to every window title that does not already
// end with it, so with a display name set no dialog could carry the caption it is given. With
// none set, every window's title reaches the window manager exactly as the program writes it.
QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace vereskon
