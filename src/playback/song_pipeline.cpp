#include "song_pipeline.h"

#include "gst_error_text.h"
#include "gst_plugins.h"
#include "media_device.h"
#include "wave_feed.h"

#include <algorithm>
#include <gst/app/gstappsrc.h>

namespace vereskon {

namespace {

    // The output's rate is the first song's, within what any sound card plays well: the
    // headers are checked, but the output must not depend on that.
    constexpr uint32_t kLeastOutputRate = 44100;
    constexpr uint32_t kMostOutputRate = 96000;

    // A bin of the description with ghost pads for its open ends, or null.
    GstElement* binOf(const std::string& description)
    {
        provideElementsOf(description);
        GError* rawError = nullptr;
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &rawError);
        const gst::ErrorPtr error(rawError);
        if (bin && error) {
            gst_object_unref(gst_object_ref_sink(bin));
            return nullptr;
        }
        return bin;
    }

    gst::PadPtr firstPad(GstElement* element, GstPadDirection direction)
    {
        GstIterator* pads = direction == GST_PAD_SINK ? gst_element_iterate_sink_pads(element)
                                                      : gst_element_iterate_src_pads(element);
        GValue item = G_VALUE_INIT;
        gst::PadPtr pad;
        if (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
            pad.reset(GST_PAD(g_value_dup_object(&item)));
            g_value_unset(&item);
        }
        gst_iterator_free(pads);
        return pad;
    }

} // namespace

SongPipeline::SongPipeline(const std::string& sink)
{
    GstElement* output
        = binOf("audioconvert ! volume name=loudness ! audioresample ! capsfilter name=outputformat ! " + sink);
    if (!output)
        throw EMCIDeviceError("Звуковой вывод «" + sink + "» не удаётся создать");
    pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("vereskon"))));
    gst_bin_add(GST_BIN(pipeline_.get()), output);
    output_ = firstPad(output, GST_PAD_SINK);
    outputFormat_.reset(gst_bin_get_by_name(GST_BIN(output), "outputformat"));
    loudness_.reset(gst_bin_get_by_name(GST_BIN(output), "loudness"));
    bus_.reset(gst_element_get_bus(pipeline_.get()));
}

SongPipeline::~SongPipeline()
{
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
}

bool SongPipeline::load(
    SoundFile file, const WaveHeader& header, const WaveDecoding& decoding, GstClockTime timeout)
{
    dropMessages();
    std::string description = "appsrc name=feed";
    if (!decoding.decoder.empty())
        description += " ! " + decoding.decoder;
    song_ = binOf(description);
    if (!song_)
        return false;
    const gst::ElementPtr feed(gst_bin_get_by_name(GST_BIN(song_), "feed"));
    WaveFeed::attach(GST_APP_SRC(feed.get()), std::move(file), header, decoding.caps.c_str());
    fixOutputFormat(header);
    gst_bin_add(GST_BIN(pipeline_.get()), song_);
    const gst::PadPtr songOut = firstPad(song_, GST_PAD_SRC);
    if (!songOut || gst_pad_link(songOut.get(), output_.get()) != GST_PAD_LINK_OK)
        return false;
    // The first song takes the whole pipeline to paused. Later ones find it paused, or still on
    // its way there after a song that failed; a second request for that state then changes
    // nothing, so the song is brought to its parent's state on its own as well.
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    return gst_element_sync_state_with_parent(song_) && settle(timeout);
}

// The song's streaming thread may be waiting in the sink (paused, the sink holds the first
// sound until play): a flush lets it go, so the song can stop. The flush's end resets the
// output's running time, so the next song starts its clock at 0.
void SongPipeline::unload()
{
    if (!song_)
        return;
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    gst_pad_send_event(output_.get(), gst_event_new_flush_start());
    gst_element_set_state(song_, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_.get()), song_);
    song_ = nullptr;
    gst_pad_send_event(output_.get(), gst_event_new_flush_stop(TRUE));
    dropMessages();
}

void SongPipeline::fixOutputFormat(const WaveHeader& header)
{
    if (formatFixed_)
        return;
    const uint32_t rate = std::clamp(header.sampleRate, kLeastOutputRate, kMostOutputRate);
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
        G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, static_cast<gint>(rate), "channels",
        G_TYPE_INT, 2, nullptr);
    g_object_set(outputFormat_.get(), "caps", caps, nullptr);
    gst_caps_unref(caps);
    formatFixed_ = true;
}

bool SongPipeline::changeState(GstState state, GstClockTime timeout)
{
    return gst_element_set_state(pipeline_.get(), state) != GST_STATE_CHANGE_FAILURE
        && settle(timeout);
}

// The pipeline's delay is the lead: the clock time of the first sample is chosen that much
// after the change to playing.
bool SongPipeline::play(GstClockTime lead)
{
    gst_pipeline_set_delay(GST_PIPELINE(pipeline_.get()), lead);
    return gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool SongPipeline::seek(int32_t ms, GstClockTime timeout)
{
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek_simple(pipeline_.get(), GST_FORMAT_TIME, flags, ms * GST_MSECOND))
        return false;
    return settle(timeout);
}

bool SongPipeline::queryPosition(gint64& ns)
{
    return gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &ns) && ns >= 0;
}

void SongPipeline::setVolume(double volume)
{
    g_object_set(loudness_.get(), "volume", volume, nullptr);
}

gst::MessagePtr SongPipeline::popMessage()
{
    return gst::MessagePtr(gst_bus_pop(bus_.get()));
}

std::string SongPipeline::popError()
{
    const gst::MessagePtr message(gst_bus_pop_filtered(bus_.get(), GST_MESSAGE_ERROR));
    return message ? errorTextOf(message.get()) : std::string();
}

bool SongPipeline::settle(GstClockTime timeout)
{
    const GstStateChangeReturn result
        = gst_element_get_state(pipeline_.get(), nullptr, nullptr, timeout);
    return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

// Messages of a song that is gone (its end, an error it met) must not be read as the next
// song's.
void SongPipeline::dropMessages()
{
    gst_bus_set_flushing(bus_.get(), TRUE);
    gst_bus_set_flushing(bus_.get(), FALSE);
}

} // namespace vereskon
