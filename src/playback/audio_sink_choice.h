#pragma once

#include <functional>
#include <string>

namespace vereskon {

// What the choice of the sound output looks at, so that a test can hand it a machine of its own.
struct AudioEnvironment {
    std::function<std::string(const char* name)> variable; // empty when unset
    std::function<bool(const std::string& path)> exists;
    std::function<bool(const char* element)> installed;
};

// The machine the program runs on.
AudioEnvironment systemAudioEnvironment();

struct AudioSinkChoice {
    std::string description; // a GStreamer description of the sink
    bool silent = false; // no sound output was found: a sink that only keeps time
};

// The sound output, chosen once for the program's life. VERESKON_AUDIO_SINK, when set, is the
// sink's GStreamer description as written ("pulsesink device=…", "alsasink device=hw:1");
// with GST_PLUGIN_FEATURE_RANK set, GStreamer's own choice (autoaudiosink) follows those ranks.
// Otherwise the first sound server or device that is there, in a fixed order: PulseAudio (or
// PipeWire's PulseAudio service, which desktops with PipeWire run), ALSA, OSS. Only a back end
// whose server or device exists is ever loaded, so a machine without sound probes none of them; it
// gets a sink that plays nothing in real time.
AudioSinkChoice chooseAudioSink(const AudioEnvironment& machine);

} // namespace vereskon
