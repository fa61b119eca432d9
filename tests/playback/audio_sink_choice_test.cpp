/*
 * Runs chooseAudioSink against a table of described machines and checks the sink description and
 * the silent flag it returns. The test wraps each row in an AudioEnvironment of three lookups, for
 * variables, paths and sink elements, which answer from that row. A new case therefore needs just
 * a new row.
 */
#include "audio_sink_choice.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vereskon {
namespace {

    struct Machine {
        const char* what;
        std::map<std::string, std::string> variables;
        std::set<std::string> paths;
        std::set<std::string> elements;
        const char* sink;
        bool silent;
    };

    // GoogleTest finds this through argument-dependent lookup, so it must stay in Machine's
    // namespace for a failing row to be reported by its text.
    void PrintTo(const Machine& machine, std::ostream* out)
    {
        *out << machine.what;
    }

    const std::set<std::string> kAllSinks = { "pulsesink", "alsasink", "osssink" };
    const std::map<std::string, std::string> kRuntime = { { "XDG_RUNTIME_DIR", "/run/user/1" } };

    // Rows fill Machine by position, so reordering its fields means reordering these too. Close
    // rows pin one condition: under the same XDG_RUNTIME_DIR, /run/user/1/pulse/native gives
    // pulsesink, but the folder /run/user/1 alone gives the silent fakesink.
    const Machine kMachines[] = {
        { "no sound at all", {}, {}, kAllSinks, "fakesink sync=true", true },
        { "a sound server", kRuntime, { "/run/user/1/pulse/native" }, kAllSinks, "pulsesink",
            false },
        { "a remote sound server", { { "PULSE_SERVER", "tcp:host" } }, {}, kAllSinks, "pulsesink",
            false },
        { "a server's folder but no server", kRuntime, { "/run/user/1" }, kAllSinks,
            "fakesink sync=true", true },
        { "a sound card and no server", kRuntime, { "/proc/asound/card0" }, kAllSinks, "alsasink",
            false },
        { "a sound card without the ALSA plugin", {}, { "/proc/asound/card0", "/dev/dsp" },
            { "pulsesink", "osssink" }, "osssink", false },
        { "a server without the plugin", kRuntime, { "/run/user/1/pulse/native" }, {},
            "fakesink sync=true", true },
        { "the user's own sink", { { "VERESKON_AUDIO_SINK", "alsasink device=hw:1" } },
            { "/proc/asound/card0" }, kAllSinks, "alsasink device=hw:1", false },
        { "GStreamer's own ranks", { { "GST_PLUGIN_FEATURE_RANK", "osssink:MAX" } }, {}, kAllSinks,
            "autoaudiosink", false },
    };

    class AudioSinkChoiceTest : public ::testing::TestWithParam<Machine> { };

    TEST_P(AudioSinkChoiceTest, choosesTheFirstOutputThatIsThere)
    {
        const Machine& machine = GetParam();
        // The lambdas capture machine by reference, which holds because the parameter outlives
        // this test body. A variable missing from the row reads as an empty string.
        const AudioEnvironment environment {
            [&](const char* name) {
                const auto found = machine.variables.find(name);
                return found == machine.variables.end() ? std::string() : found->second;
            },
            [&](const std::string& path) { return machine.paths.count(path) > 0; },
            [&](const char* element) { return machine.elements.count(element) > 0; },
        };
        const AudioSinkChoice choice = chooseAudioSink(environment);
        EXPECT_EQ(choice.description, machine.sink);
        EXPECT_EQ(choice.silent, machine.silent);
    }

    INSTANTIATE_TEST_SUITE_P(Machines, AudioSinkChoiceTest, ::testing::ValuesIn(kMachines));

} // namespace
} // namespace vereskon
