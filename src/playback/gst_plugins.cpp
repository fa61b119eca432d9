#include "gst_plugins.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vereskon {

namespace {

    // The elements of the player's pipelines and the plug-in of each. The first ones are
    // loaded at start: every song needs them, and a sink is chosen before the first song.
    struct Provider {
        const char* element;
        const char* plugin;
    };
    constexpr Provider kProviders[] = {
        { "appsrc", "app" },
        { "capsfilter", "coreelements" },
        { "fakesink", "coreelements" },
        { "audioconvert", "audioconvert" },
        { "audioresample", "audioresample" },
        { "volume", "volume" },
        { "pulsesink", "pulseaudio" },
        { "alsasink", "alsa" },
        { "osssink", "ossaudio" },
        { "alawdec", "alaw" },
        { "mulawdec", "mulaw" },
        { "adpcmdec", "adpcmdec" },
        { "mpegaudioparse", "audioparsers" },
        { "mpg123audiodec", "mpg123" },
        { "audiorate", "audiorate" },
        { "autoaudiosink", "autodetect" },
    };
    constexpr const char* kAtStart[]
        = { "coreelements", "app", "audioconvert", "audioresample", "volume" };
    // Every element of the libav plug-in is named so; it is loaded only for a song it decodes.
    constexpr std::string_view kLibavPrefix = "avdec_";

    // Variables by which the user points GStreamer at other plug-ins or a registry of theirs.
    constexpr const char* kUserSteering[] = { "GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0",
        "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_REGISTRY",
        "GST_REGISTRY_1_0", "GST_REGISTRY_DISABLE", "GST_REGISTRY_UPDATE",
        "GST_PLUGIN_FEATURE_RANK" };

    bool ownPluginsOnly = false;

    const char* pluginOf(std::string_view element)
    {
        if (element.starts_with(kLibavPrefix))
            return "libav";
        for (const Provider& p : kProviders) {
            if (element == p.element)
                return p.plugin;
        }
        return nullptr;
    }

    bool userSteersGstreamer()
    {
        for (const char* variable : kUserSteering) {
            if (std::getenv(variable))
                return true;
        }
        return false;
    }

    // The element names of a pipeline description: the first word of each link, leaving out
    // caps ("audio/x-raw,...") and references to named elements ("name.").
    std::vector<std::string> elementsOf(std::string_view description)
    {
        std::vector<std::string> names;
        while (!description.empty()) {
            const size_t bang = description.find('!');
            std::string_view link = description.substr(0, bang);
            description = bang == std::string_view::npos ? std::string_view()
                                                         : description.substr(bang + 1);
            const size_t start = link.find_first_not_of(" \t");
            if (start == std::string_view::npos)
                continue;
            link = link.substr(start);
            const std::string_view word = link.substr(0, link.find_first_of(" \t"));
            if (word.find_first_of("/,.()") == std::string_view::npos)
                names.emplace_back(word);
        }
        return names;
    }

    void loadPlugin(const char* name)
    {
        // A plug-in loaded once stays registered; asking again only finds it.
        if (GstPlugin* known = gst_registry_find_plugin(gst_registry_get(), name)) {
            gst_object_unref(known);
            return;
        }
        const std::string file = std::string(VERESKON_GST_PLUGIN_DIR) + "/libgst" + name + ".so";
        GError* error = nullptr;
        if (GstPlugin* plugin = gst_plugin_load_file(file.c_str(), &error))
            gst_object_unref(plugin);
        // A plug-in that is not installed leaves its elements missing, as the registry would.
        g_clear_error(&error);
    }

    // Every plug-in of the folder, as the registry would have offered them: scanned, most of
    // them by GStreamer's scanner process, and loaded only when one of their elements is made.
    void knowEveryPlugin()
    {
        static std::once_flag once;
        std::call_once(once, [] { gst_registry_scan_path(gst_registry_get(), VERESKON_GST_PLUGIN_DIR); });
    }

} // namespace

void initGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ownPluginsOnly = !userSteersGstreamer();
        if (!ownPluginsOnly) {
            gst_init(nullptr, nullptr);
            return;
        }
        // Only for this start: programs the player may start read the registry as usual.
        g_setenv("GST_REGISTRY_DISABLE", "yes", TRUE);
        gst_init(nullptr, nullptr);
        g_unsetenv("GST_REGISTRY_DISABLE");
        for (const char* plugin : kAtStart)
            loadPlugin(plugin);
    });
}

void provideElementsOf(const std::string& description)
{
    if (!ownPluginsOnly)
        return;
    for (const std::string& element : elementsOf(description)) {
        GstElementFactory* factory = findElementFactory(element.c_str());
        if (factory) {
            gst_object_unref(factory);
            continue;
        }
        if (!pluginOf(element))
            knowEveryPlugin();
    }
}

GstElementFactory* findElementFactory(const char* name)
{
    if (GstElementFactory* factory = gst_element_factory_find(name))
        return factory;
    if (!ownPluginsOnly)
        return nullptr;
    const char* plugin = pluginOf(name);
    if (!plugin)
        return nullptr;
    loadPlugin(plugin);
    return gst_element_factory_find(name);
}

} // namespace vereskon
