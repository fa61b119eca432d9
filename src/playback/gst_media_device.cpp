#include "gst_media_device.h"

#include "gst_handles.h"
#include "wave_header.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace vereskon {

namespace {

    // The longest the device holds the caller while the pipeline changes state. Opening waits for
    // the first sound to reach the sink, which takes milliseconds; the bound only matters when
    // something in GStreamer hangs.
    constexpr GstClockTime kOpenTimeout = 5 * GST_SECOND;
    constexpr GstClockTime kSettleTimeout = 3 * GST_SECOND;

    std::string quoted(const std::string& path)
    {
        return "«" + path + "»";
    }

    void initGstreamerOnce()
    {
        static std::once_flag once;
        std::call_once(once, [] { gst_init(nullptr, nullptr); });
    }

    std::string errorText(GstMessage* message)
    {
        GError* rawError = nullptr;
        gchar* rawDebug = nullptr;
        gst_message_parse_error(message, &rawError, &rawDebug);
        const gst::ErrorPtr error(rawError);
        const gst::StringPtr debug(rawDebug);
        if (error && error->message && *error->message)
            return error->message;
        return kUnknownErrorCode;
    }

    std::string firstAvailable(std::initializer_list<const char*> factories)
    {
        for (const char* name : factories) {
            if (GstElementFactory* factory = gst_element_factory_find(name)) {
                gst_object_unref(factory);
                return name;
            }
        }
        return {};
    }

    // The elements that turn the sound of a file of this encoding into raw audio, empty for PCM.
    // They are chosen from the header rather than left to decodebin: in GStreamer 1.22 decodebin
    // (and decodebin3) behind a push-mode wavparse now and then loses the end of a stream that
    // reaches it whole while the pipeline prerolls, as a short file does, and the device would
    // then play such a file for ever. A fixed chain sees every end.
    std::string decoderFor(uint16_t encoding, const std::string& path)
    {
        std::string decoder;
        switch (encoding) {
        case kWaveFormatPcm:
            return {};
        case kWaveFormatMsAdpcm:
            decoder = firstAvailable({ "adpcmdec", "avdec_adpcm_ms" });
            break;
        case kWaveFormatImaAdpcm:
            decoder = firstAvailable({ "adpcmdec", "avdec_adpcm_ima_wav" });
            break;
        case kWaveFormatMpegLayer3:
            decoder = firstAvailable({ "mpg123audiodec", "avdec_mp3" });
            if (!decoder.empty() && !firstAvailable({ "mpegaudioparse" }).empty())
                decoder = "mpegaudioparse ! " + decoder;
            break;
        default:
            break;
        }
        if (decoder.empty()) {
            throw EMCIDeviceError(
                "Не удаётся воспроизвести файл " + quoted(path) + ": нет декодера для его формата");
        }
        return decoder + " ! ";
    }

    int32_t nanosToMillis(gint64 ns)
    {
        return static_cast<int32_t>((ns + 500'000) / 1'000'000);
    }

} // namespace

// One file's pipeline and its bus. Destroying it stops the streaming threads first.
class GstMediaDevice::Pipeline {
public:
    // decoder: the elements between wavparse and audioconvert, each followed by " ! ".
    Pipeline(const std::string& path, const std::string& decoder, const std::string& sink)
    {
        // The queue makes wavparse run in push mode, which plays every sample of a data chunk
        // of odd size; in pull mode it plays none of them.
        const std::string description = "filesrc name=source ! queue ! wavparse ! " + decoder
            + "audioconvert ! audioresample ! " + sink;
        GError* rawError = nullptr;
        GstElement* launched = gst_parse_launch(description.c_str(), &rawError);
        const gst::ErrorPtr error(rawError);
        if (launched)
            element_.reset(GST_ELEMENT(gst_object_ref_sink(launched)));
        if (!element_ || error)
            throw EMCIDeviceError(error && error->message ? error->message : kUnknownErrorCode);
        const gst::ElementPtr source(gst_bin_get_by_name(GST_BIN(element_.get()), "source"));
        g_object_set(source.get(), "location", path.c_str(), nullptr);
        bus_.reset(gst_element_get_bus(element_.get()));
    }

    ~Pipeline() { gst_element_set_state(element_.get(), GST_STATE_NULL); }

    // Changes to state and waits, at most timeout, until the change is complete.
    bool changeState(GstState state, GstClockTime timeout)
    {
        if (gst_element_set_state(element_.get(), state) == GST_STATE_CHANGE_FAILURE)
            return false;
        return settle(timeout);
    }

    // Starts a change to state without waiting for it.
    bool startState(GstState state)
    {
        return gst_element_set_state(element_.get(), state) != GST_STATE_CHANGE_FAILURE;
    }

    // Seeks to the sample at ms and waits until the sound there has reached the sink.
    bool seek(int32_t ms)
    {
        const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (!gst_element_seek_simple(element_.get(), GST_FORMAT_TIME, flags, ms * GST_MSECOND))
            return false;
        return settle(kSettleTimeout);
    }

    bool queryPosition(gint64& ns)
    {
        return gst_element_query_position(element_.get(), GST_FORMAT_TIME, &ns) && ns >= 0;
    }

    gst::MessagePtr popMessage() { return gst::MessagePtr(gst_bus_pop(bus_.get())); }

    // The text of the first error on the bus, or empty when there is none.
    std::string popError()
    {
        const gst::MessagePtr message(gst_bus_pop_filtered(bus_.get(), GST_MESSAGE_ERROR));
        return message ? errorText(message.get()) : std::string();
    }

private:
    bool settle(GstClockTime timeout)
    {
        const GstStateChangeReturn result
            = gst_element_get_state(element_.get(), nullptr, nullptr, timeout);
        return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
    }

    gst::ElementPtr element_;
    gst::BusPtr bus_;
};

GstMediaDevice::GstMediaDevice(std::string sink)
    : sink_(std::move(sink))
{
    initGstreamerOnce();
}

GstMediaDevice::~GstMediaDevice()
{
    close();
}

void GstMediaDevice::open()
{
    close();
    const WaveHeader header = readWaveHeader(fileName_);
    const std::string decoder = decoderFor(header.encoding, fileName_);
    auto pipeline = std::make_unique<Pipeline>(fileName_, decoder, sink_);
    if (!pipeline->changeState(GST_STATE_PAUSED, kOpenTimeout)) {
        std::string reason = pipeline->popError();
        if (reason.empty())
            reason = "устройство не ответило";
        throw EMCIDeviceError("Не удаётся воспроизвести файл " + quoted(fileName_) + ": " + reason);
    }
    pipeline_ = std::move(pipeline);
    openPath_ = fileName_;
    length_ = header.lengthMs();
    lastPosition_ = 0;
    playing_ = false;
    atEnd_ = false;
    lastError_.clear();
}

void GstMediaDevice::close()
{
    pipeline_.reset();
    length_ = 0;
    lastPosition_ = 0;
    playing_ = false;
    atEnd_ = false;
}

int32_t GstMediaDevice::length()
{
    requireOpen();
    return length_;
}

int32_t GstMediaDevice::position()
{
    requireOpen();
    pollBus();
    return queryPosition();
}

void GstMediaDevice::seek(int32_t ms)
{
    requireOpen();
    pollBus();
    const int32_t target = std::clamp(ms, 0, length_);
    if (target == length_) {
        // The end of the file: nothing is left to play. The pipeline is left where it is; the
        // position reads the length, and the next play starts from 0.
        if (playing_ && !pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout))
            record("не удаётся остановить воспроизведение");
        playing_ = false;
        atEnd_ = true;
        return;
    }
    moveTo(target);
}

void GstMediaDevice::play()
{
    requireOpen();
    pollBus();
    if (playing_)
        return;
    if (atEnd_ || queryPosition() >= length_)
        moveTo(0);
    if (!pipeline_->startState(GST_STATE_PLAYING)) {
        record("не удаётся начать воспроизведение");
        return;
    }
    playing_ = true;
}

void GstMediaDevice::stop()
{
    requireOpen();
    pollBus();
    if (!pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout))
        record("не удаётся остановить воспроизведение");
    playing_ = false;
}

int GstMediaDevice::mode()
{
    if (!pipeline_)
        return ModeNotReady;
    pollBus();
    return playing_ ? ModePlaying : ModeStopped;
}

// Threading: every call of the device comes from the one interface thread. GStreamer's
// streaming threads never call back into the device; they only post messages to the bus, a
// queue that is safe across threads. The bus has no watch and no sync handler: the device pops
// it here, at the start of each call, so all of its state is read and written on the caller's
// thread and needs no lock. That is also how the end of a song becomes known: the first call
// after the end (the player's periodic mode query) finds the end-of-stream message.
void GstMediaDevice::pollBus()
{
    while (const gst::MessagePtr message = pipeline_->popMessage()) {
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_EOS:
            // After a stop the end of a stream that was already on its way is stale: the file
            // is stopped at its end and the position query says so.
            if (playing_) {
                playing_ = false;
                atEnd_ = true;
                pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout);
            }
            break;
        case GST_MESSAGE_ERROR:
            record(errorText(message.get()));
            if (playing_) {
                playing_ = false;
                pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout);
            }
            break;
        default:
            break;
        }
    }
}

void GstMediaDevice::record(const std::string& what)
{
    lastError_ = "Ошибка воспроизведения файла " + quoted(openPath_) + ": " + what;
}

// Moves the pipeline to ms, which lies inside the file, and waits until it is there.
void GstMediaDevice::moveTo(int32_t ms)
{
    if (!pipeline_->seek(ms)) {
        record("не удаётся перейти к " + std::to_string(ms) + " мс");
        return;
    }
    atEnd_ = false;
    lastPosition_ = ms;
}

int32_t GstMediaDevice::queryPosition()
{
    if (atEnd_)
        return length_;
    gint64 ns = 0;
    // A query can fail for a moment while the pipeline changes state; the last known position
    // stands in for it then.
    if (pipeline_->queryPosition(ns))
        lastPosition_ = std::clamp(nanosToMillis(ns), 0, length_);
    return lastPosition_;
}

void GstMediaDevice::requireOpen() const
{
    if (!pipeline_)
        throw EMCIDeviceError(kNoDeviceOpen);
}

} // namespace vereskon
