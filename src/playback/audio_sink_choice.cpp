/*
 * Picks a GStreamer sink by a chain of tests in which the first match wins: the user's own
 * settings, then each sound system that is both present and has its sink element, then a silent
 * sink. The chain sees the machine only through the three functions of AudioEnvironment, which
 * systemAudioEnvironment fills with real lookups.
 */
#include "audio_sink_choice.h"

#include "gst_plugins.h"

#include <cstdlib>
#include <filesystem>
#include <gst/gst.h>

namespace vereskon {

namespace {

    // Where a sound server listens, under the user's runtime folder.
    std::string runtimePath(const AudioEnvironment& machine, const char* name)
    {
        const std::string folder = machine.variable("XDG_RUNTIME_DIR");
        return folder.empty() ? std::string() : folder + "/" + name;
    }

    bool pulseAudioRuns(const AudioEnvironment& machine)
    {
        // A set PULSE_SERVER is enough; the address in it is not tried.
        if (!machine.variable("PULSE_SERVER").empty())
            return true;
        const std::string socket = runtimePath(machine, "pulse/native");
        return !socket.empty() && machine.exists(socket);
    }

} // namespace

AudioEnvironment systemAudioEnvironment()
{
    return {
        [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        },
        [](const std::string& path) {
            // The error_code overload makes a path that cannot be examined count as absent instead
            // of throwing.
            std::error_code ignored;
            return std::filesystem::exists(path, ignored);
        },
        [](const char* element) {
            // Finding a factory loads no plug-in but the sink's own, where the player loads
            // its plug-ins itself.
            GstElementFactory* factory = findElementFactory(element);
            if (factory)
                gst_object_unref(factory);
            return factory != nullptr;
        },
    };
}

AudioSinkChoice chooseAudioSink(const AudioEnvironment& machine)
{
    if (std::string own = machine.variable("VERESKON_AUDIO_SINK"); !own.empty())
        return { own };
    if (!machine.variable("GST_PLUGIN_FEATURE_RANK").empty())
        return { "autoaudiosink" };
    // Both are needed: a running server without pulsesink falls through to ALSA.
    if (pulseAudioRuns(machine) && machine.installed("pulsesink"))
        return { "pulsesink" };
    if (machine.exists("/proc/asound/card0") && machine.installed("alsasink"))
        return { "alsasink" };
    if (machine.exists("/dev/dsp") && machine.installed("osssink"))
        return { "osssink" };
    // Without sync=true the sink would take data as fast as it comes, and songs would end early.
    return { "fakesink sync=true", true };
}

} // namespace vereskon
