#include "wave_feed.h"

#include <algorithm>

namespace vereskon {

WaveFeed::WaveFeed(SoundFile file, const WaveHeader& header)
    : file_(std::move(file))
    , cursor_(header)
    , dataOffset_(header.dataOffset)
{
}

void WaveFeed::attach(GstAppSrc* source, SoundFile file, const WaveHeader& header, const char* caps)
{
    auto* self = new WaveFeed(std::move(file), header);
    GstCaps* parsed = gst_caps_from_string(caps);
    gst_app_src_set_caps(source, parsed);
    gst_caps_unref(parsed);
    g_object_set(source, "format", GST_FORMAT_TIME, "max-bytes",
        guint64 { 2 * self->cursor_.readSize() }, nullptr);
    gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_SEEKABLE);
    gst_app_src_set_duration(source, header.lengthNs());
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
    const FeedPiece asked = cursor_.next();
    GstBuffer* buffer
        = asked.size ? gst_buffer_new_allocate(nullptr, asked.size, nullptr) : nullptr;
    std::size_t got = 0;
    if (buffer) {
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        got = file_.readAt(dataOffset_ + asked.offset, map.data, asked.size);
        gst_buffer_unmap(buffer, &map);
    }
    const FeedPiece piece = cursor_.took(asked, got);
    if (piece.size == 0) {
        // The end of the data, or a file that shrank under us: either way the sound ends here.
        if (buffer)
            gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(source);
        return;
    }
    gst_buffer_set_size(buffer, static_cast<gssize>(piece.size));
    if (piece.timed) {
        GST_BUFFER_PTS(buffer) = piece.pts;
        if (piece.duration)
            GST_BUFFER_DURATION(buffer) = piece.duration;
    }
    if (piece.discont)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    gst_app_src_push_buffer(source, buffer);
    // The frames sent are walked while the sound plays, so that a seek back to them lands
    // exactly; up to twice what was sent, so that a walk a seek left behind catches up.
    cursor_.learnFrames(reader(), 2 * piece.size);
}

ReadAt WaveFeed::reader()
{
    return [this](uint64_t offset, unsigned char* into, std::size_t count) {
        return file_.readAt(dataOffset_ + offset, into, count);
    };
}

void WaveFeed::seekTo(uint64_t ns)
{
    const std::lock_guard lock(mutex_);
    cursor_.seekTo(ns, reader());
}

} // namespace vereskon
