#include "gst_media_device.h"

#include "audio_sink_choice.h"
#include "gst_error_text.h"
#include "gst_plugins.h"
#include "song_pipeline.h"
#include "sound_file.h"
#include "wave_decoding.h"
#include "wave_header.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

    // A sound server's stream starts some time after play: the samples due before that are
    // late, and a sink drops them. A pipeline whose clock starts this much later loses none;
    // measured on PulseAudio (bench/song_gap.sh), without it 13 ms of each song's start are lost.
    constexpr GstClockTime kSoundServerLead = 100 * GST_MSECOND;
    // The lead is given only to this much sound or more. With less, the end of the sound
    // reaches PulseAudio's sink right after its stream starts, and the sink waits for it on a
    // clock read before the server has timed the stream: a reading thousands of hours ahead,
    // which the clock, never going back, keeps, so the song never ends (seen with songs and
    // tails shorter than a tick). A sound this short starts at once and loses a few ms.
    constexpr int32_t kLeastSoundForLead = 1000;

    // How long a playing song's position may stand still before its output counts as lost.
    // PulseAudio's first stream on an idle sink can take over a second to start.
    constexpr auto kStallPatience = std::chrono::milliseconds(2000);

    // Less sound than this left after a seek is not played: the song ends at once. A sound
    // server's stream never starts for a few milliseconds of sound after a flush, so the end
    // of the song would never come (seen on PulseAudio with up to 100 ms left); the slider's
    // End leaves one millisecond. One tick of the player is the bound.
    constexpr int32_t kShortestTail = 200;

    // The program's sink, chosen once; a machine without sound is told of once, in one line.
    const AudioSinkChoice& programSink()
    {
        static const AudioSinkChoice choice = chooseAudioSink(systemAudioEnvironment());
        static std::once_flag told;
        if (choice.silent) {
            std::call_once(told, [] {
                std::fputs("vereskon: звуковой вывод не найден, песни играют без звука\n", stderr);
            });
        }
        return choice;
    }

    int32_t nanosToMillis(gint64 ns)
    {
        return static_cast<int32_t>((ns + 500'000) / 1'000'000);
    }

} // namespace

GstMediaDevice::GstMediaDevice(std::string sink)
    : sink_(std::move(sink))
    , guard_(kStallPatience)
{
}

GstMediaDevice::~GstMediaDevice()
{
    close();
    pipeline_.reset();
}

void GstMediaDevice::open()
{
    close();
    initGstreamer();
    SoundFile file(fileName_);
    const WaveHeader header = readWaveHeader(file);
    const WaveDecoding decoding = decodingFor(header, fileName_);
    // A pipeline that met an error may have lost its output with it (a sound server that
    // dropped the stream): the next song gets a new one.
    if (!pipeline_ || pipelineFailed_)
        makePipeline();
    pipelineFailed_ = false;
    if (!pipeline_->load(std::move(file), header, decoding, kOpenTimeout)) {
        std::string reason = pipeline_->popError();
        if (reason.empty())
            reason = "устройство не ответило";
        pipeline_->unload();
        pipelineFailed_ = true;
        throw EMCIDeviceError("Не удаётся воспроизвести файл " + quoted(fileName_) + ": " + reason);
    }
    open_ = true;
    openPath_ = fileName_;
    length_ = header.lengthMs();
    lastPosition_ = 0;
    playing_ = false;
    atEnd_ = false;
    tailOnly_ = false;
    rebuilt_ = false;
    lastError_.clear();
}

// The test's sink as given; the program's as chosen, with the lead when it is a sound server.
void GstMediaDevice::makePipeline()
{
    pipeline_.reset();
    if (sink_.empty()) {
        const AudioSinkChoice& choice = programSink();
        pipeline_ = std::make_unique<SongPipeline>(choice.description);
        lead_ = choice.silent ? 0 : kSoundServerLead;
    } else {
        pipeline_ = std::make_unique<SongPipeline>(sink_);
    }
    pipeline_->setVolume(volume_);
}

void GstMediaDevice::close()
{
    if (open_ && pipeline_)
        pipeline_->unload();
    open_ = false;
    length_ = 0;
    lastPosition_ = 0;
    playing_ = false;
    atEnd_ = false;
    tailOnly_ = false;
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
    watchOutput();
    return open_ ? queryPosition() : 0;
}

void GstMediaDevice::seek(int32_t ms)
{
    requireOpen();
    pollBus();
    const int32_t target = std::clamp(ms, 0, length_);
    // A seek stops the sound, as the classic wave device did; the player plays again after it.
    // Were the sound to go on, the last millisecond before the end (where the slider's End
    // seeks) would play out before that play, which would then start the song again.
    if (playing_ && !pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout))
        record("не удаётся остановить воспроизведение");
    playing_ = false;
    tailOnly_ = target > 0 && target < length_ && length_ - target < kShortestTail;
    if (target == length_) {
        // The end of the file: nothing is left to play. The pipeline is left where it is; the
        // position reads the length, and the next play starts from 0.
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
    if (tailOnly_) {
        tailOnly_ = false;
        atEnd_ = true;
        return;
    }
    if (atEnd_ || queryPosition() >= length_)
        moveTo(0);
    const int32_t from = queryPosition();
    if (!pipeline_->play(length_ - from >= kLeastSoundForLead ? lead_ : 0)) {
        record("не удаётся начать воспроизведение");
        return;
    }
    playing_ = true;
    guard_.arm(StallGuard::Clock::now(), from);
}

void GstMediaDevice::stop()
{
    requireOpen();
    pollBus();
    if (!pipeline_->changeState(GST_STATE_PAUSED, kSettleTimeout))
        record("не удаётся остановить воспроизведение");
    playing_ = false;
}

void GstMediaDevice::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (pipeline_)
        pipeline_->setVolume(volume_);
}

int GstMediaDevice::mode()
{
    if (!open_)
        return ModeNotReady;
    pollBus();
    watchOutput();
    if (!open_)
        return ModeNotReady;
    return playing_ ? ModePlaying : ModeStopped;
}

void GstMediaDevice::watchOutput()
{
    if (playing_ && guard_.stalled(StallGuard::Clock::now(), queryPosition()))
        recoverOutput();
}

// The old pipeline goes whole: its sink, the sound server's stream and the sink's clock, any of
// which may be what stalled. Reloading waits for the song's first sound, as opening does.
void GstMediaDevice::recoverOutput()
{
    const int32_t at = lastPosition_;
    const bool playOn = !rebuilt_ && length_ - at >= kShortestTail;
    rebuilt_ = true;
    // One line on stderr each time, as for a machine without sound: whoever looks into a
    // silence finds that the output was lost, and where.
    std::fprintf(stderr, "vereskon: звук остановился на %d мс, звуковой вывод создан заново%s\n",
        at, playOn ? "" : ", песня пропущена");
    if (!reloadAfresh())
        return;
    if (!playOn) {
        record("звуковой вывод не отвечает");
        atEnd_ = true;
        return;
    }
    if (at > 0)
        moveTo(at);
    play();
}

// Loads the open file again into a new pipeline, stopped at its start. When that fails, the
// file is closed with the error recorded.
bool GstMediaDevice::reloadAfresh()
{
    pipeline_.reset();
    playing_ = false;
    atEnd_ = false;
    lastPosition_ = 0;
    std::string reason = "устройство не ответило";
    try {
        SoundFile file(openPath_);
        const WaveHeader header = readWaveHeader(file);
        const WaveDecoding decoding = decodingFor(header, openPath_);
        makePipeline();
        if (pipeline_->load(std::move(file), header, decoding, kOpenTimeout))
            return true;
        if (std::string error = pipeline_->popError(); !error.empty())
            reason = error;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    record(reason);
    if (pipeline_)
        pipeline_->unload();
    open_ = false;
    close();
    return false;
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
            record(errorTextOf(message.get()));
            pipelineFailed_ = true;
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
    if (!pipeline_->seek(ms, kSettleTimeout)) {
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
    if (!open_)
        throw EMCIDeviceError(kNoDeviceOpen);
}

} // namespace vereskon
