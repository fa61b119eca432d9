// The player's own plug-ins stand in for GStreamer's registry: what is loaded, and when.
// One process, one GStreamer: the steps run in order, in one test.
#include "gst_plugins.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <string>

namespace vereskon {
namespace {

    bool loaded(const char* plugin)
    {
        GstPlugin* found = gst_registry_find_plugin(gst_registry_get(), plugin);
        if (found)
            gst_object_unref(found);
        return found != nullptr;
    }

    int pluginCount()
    {
        GList* plugins = gst_registry_get_plugin_list(gst_registry_get());
        const int count = static_cast<int>(g_list_length(plugins));
        gst_plugin_list_free(plugins);
        return count;
    }

    bool known(const char* element)
    {
        GstElementFactory* factory = findElementFactory(element);
        if (factory)
            gst_object_unref(factory);
        return factory != nullptr;
    }

    TEST(GstPluginsTest, loadsWhatThePipelinesUse_decodersOnDemand_everythingForAnElementItDoesNotKnow)
    {
        initGstreamer();
        provideElementsOf("audioconvert ! volume ! audioresample ! fakesink sync=true");
        for (const char* plugin : { "coreelements", "app", "audioconvert", "audioresample", "volume" })
            EXPECT_TRUE(loaded(plugin)) << plugin;
        EXPECT_FALSE(loaded("libav"));
        EXPECT_FALSE(loaded("pulseaudio"));
        // The registry holds a few dozen plug-ins on any desktop; the player starts with five.
        EXPECT_LE(pluginCount(), 6);

        EXPECT_TRUE(known("mpegaudioparse"));
        EXPECT_TRUE(loaded("audioparsers"));
        EXPECT_FALSE(known("nosuchelement"));

        // Caps and properties are no elements; audiorate is one the player knows.
        provideElementsOf("audioconvert ! audio/x-raw,rate=8000 ! audiorate ! fakesink sync=false");
        EXPECT_TRUE(loaded("audiorate"));
        EXPECT_LE(pluginCount(), 8);

        // identity lives in a plug-in already loaded; wavenc in one the player does not know,
        // which makes every installed plug-in known.
        provideElementsOf("identity ! wavenc ! fakesink");
        EXPECT_TRUE(known("wavenc"));
        EXPECT_GT(pluginCount(), 20);
    }

} // namespace
} // namespace vereskon
