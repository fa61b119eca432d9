#pragma once

#include <gst/gst.h>
#include <string>

namespace vereskon {

// What went wrong, in Russian words of our own, for an error that GStreamer reported. The
// library's own text is English and often says nothing to a listener; it goes to the debug
// log (GST_DEBUG=vereskon:4) with the element that raised it.
std::string errorTextOf(GstMessage* error);

} // namespace vereskon
