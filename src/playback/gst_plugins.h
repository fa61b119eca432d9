#pragma once

#include <gst/gst.h>
#include <string>

namespace vereskon {

// GStreamer for the player: started once, with the plug-ins that the player's pipelines are
// made of, loaded one by one, in place of the registry of every plug-in on the machine, which
// is read whole into memory at start and kept for the program's life. Where the user steers
// GStreamer (a plug-in path, a registry or a rank), the registry is read as usual.
void initGstreamer();

// Loads the plug-ins of a pipeline description's elements where they are not yet; called
// before each description is made into elements. An element the player does not know
// brings every installed plug-in in, as the registry would have offered it.
void provideElementsOf(const std::string& description);

// The factory of the element (a reference the caller drops), or null where none is
// installed. A decoder's plug-in is loaded here, on the first question for it, so that one
// used by no song on the disc costs nothing.
GstElementFactory* findElementFactory(const char* name);

} // namespace vereskon
