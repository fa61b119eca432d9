#include "wave_feed.h"

#include <algorithm>

namespace vereskon {

namespace {

    // Each buffer costs a pass through conversion and a wait on the sink's clock, so they are
    // made long; not so long that one buffer holds much memory.
    constexpr uint64_t kBufferNanos = 400'000'000;
    constexpr uint64_t kMostBytesPerBuffer = 128 * 1024;

} // namespace

WaveFeed::WaveFeed(SoundFile file, const WaveHeader& header)
    : file_(std::move(file))
    , timeline_(header)
    , dataOffset_(header.dataOffset)
    , readSize_(readSize(header))
{
}

uint64_t WaveFeed::readSize(const WaveHeader& header)
{
    const WaveTimeline timeline(header);
    const uint64_t block = timeline.blockSize();
    const uint64_t wanted = std::min(timeline.offsetAt(kBufferNanos), kMostBytesPerBuffer);
    return std::max(block, wanted / block * block);
}

void WaveFeed::attach(GstAppSrc* source, SoundFile file, const WaveHeader& header, const char* caps)
{
    auto* self = new WaveFeed(std::move(file), header);
    GstCaps* parsed = gst_caps_from_string(caps);
    gst_app_src_set_caps(source, parsed);
    gst_caps_unref(parsed);
    g_object_set(
        source, "format", GST_FORMAT_TIME, "max-bytes", guint64 { 2 * self->readSize_ }, nullptr);
    gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_SEEKABLE);
    gst_app_src_set_duration(source, self->timeline_.timeAt(self->timeline_.dataSize()));
    GstAppSrcCallbacks callbacks {};
    callbacks.need_data = [](GstAppSrc* appSource, guint, gpointer feed) {
        static_cast<WaveFeed*>(feed)->feed(appSource);
    };
    callbacks.seek_data = [](GstAppSrc*, guint64 ns, gpointer feed) -> gboolean {
        static_cast<WaveFeed*>(feed)->seekTo(ns);
        return TRUE;
    };
    gst_app_src_set_callbacks(
        source, &callbacks, self, [](gpointer feed) { delete static_cast<WaveFeed*>(feed); });
}

void WaveFeed::feed(GstAppSrc* source)
{
    const std::lock_guard lock(mutex_);
    uint64_t count = std::min(readSize_, timeline_.dataSize() - cursor_);
    // A piece of a block at the end of the data is not sound a decoder can use.
    if (timeline_.isExact())
        count -= count % timeline_.blockSize();
    GstBuffer* buffer = count ? gst_buffer_new_allocate(nullptr, count, nullptr) : nullptr;
    std::size_t got = 0;
    if (buffer) {
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        got = file_.readAt(dataOffset_ + cursor_, map.data, count);
        gst_buffer_unmap(buffer, &map);
    }
    if (got == 0) {
        // The end of the data, or a file that shrank under us: either way the sound ends here.
        if (buffer)
            gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(source);
        return;
    }
    gst_buffer_set_size(buffer, static_cast<gssize>(got));
    if (timeline_.isExact() || timeNext_) {
        GST_BUFFER_PTS(buffer) = timeline_.timeAt(cursor_);
        if (timeline_.isExact())
            GST_BUFFER_DURATION(buffer) = timeline_.timeAt(cursor_ + got) - GST_BUFFER_PTS(buffer);
    }
    if (timeNext_)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    timeNext_ = false;
    cursor_ += got;
    gst_app_src_push_buffer(source, buffer);
}

void WaveFeed::seekTo(uint64_t ns)
{
    const std::lock_guard lock(mutex_);
    cursor_ = timeline_.offsetAt(ns);
    timeNext_ = true;
}

} // namespace vereskon
