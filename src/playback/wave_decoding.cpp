#include "wave_decoding.h"

#include "gst_plugins.h"

#include <cstdio>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <initializer_list>
#include <iterator>

namespace vereskon {

namespace {

    // Decoders hand on their sound in pieces of at least this long (nanoseconds): one MPEG frame
    // or ADPCM block is only a few dozen milliseconds, and every piece costs a pass through
    // conversion and a wait on the clock at the sink.
    constexpr const char* kDecoderOptions = " min-latency=200000000";

    std::string firstAvailable(std::initializer_list<const char*> factories)
    {
        for (const char* name : factories) {
            if (GstElementFactory* factory = findElementFactory(name)) {
                gst_object_unref(factory);
                return name;
            }
        }
        return {};
    }

    std::string rawFormat(const WaveHeader& header)
    {
        if (header.encoding == kWaveFormatIeeeFloat)
            return header.bitsPerSample == 64 ? "F64LE" : "F32LE";
        switch (header.containerBits()) {
        case 8:
            return "U8"; // eight-bit wave samples are unsigned
        case 24:
            return "S24LE";
        case 32:
            return "S32LE";
        default:
            return "S16LE";
        }
    }

    // The speakers of a wave file's channel mask, bit by bit, as GStreamer names them.
    constexpr GstAudioChannelPosition kWaveSpeakers[] = {
        GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT,
        GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_FRONT_CENTER,
        GST_AUDIO_CHANNEL_POSITION_LFE1,
        GST_AUDIO_CHANNEL_POSITION_REAR_LEFT,
        GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER,
        GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
        GST_AUDIO_CHANNEL_POSITION_REAR_CENTER,
        GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT,
        GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_TOP_CENTER,
        GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_LEFT,
        GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_CENTER,
        GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_TOP_REAR_LEFT,
        GST_AUDIO_CHANNEL_POSITION_TOP_REAR_CENTER,
        GST_AUDIO_CHANNEL_POSITION_TOP_REAR_RIGHT,
    };

    // GStreamer's mask for the speakers of a wave channel mask, or 0 when the mask does not
    // name one speaker for each channel in an order GStreamer can take (its channels come in
    // the order of its own positions, which differs from the wave order for the top speakers).
    guint64 gstreamerMask(uint32_t waveMask, uint16_t channels)
    {
        GstAudioChannelPosition positions[64];
        unsigned count = 0;
        for (unsigned bit = 0; bit < std::size(kWaveSpeakers); ++bit) {
            if (waveMask & (1u << bit) && count < channels)
                positions[count++] = kWaveSpeakers[bit];
        }
        const uint32_t known = (1u << std::size(kWaveSpeakers)) - 1;
        guint64 mask = 0;
        if (count != channels || (waveMask & ~known) != 0
            || !gst_audio_channel_positions_to_mask(positions, channels, TRUE, &mask))
            return 0;
        return mask;
    }

    std::string layout(const WaveHeader& header)
    {
        std::string text = ",rate=" + std::to_string(header.sampleRate)
            + ",channels=" + std::to_string(header.channels);
        if (header.channels == 1)
            return text;
        // The converter needs to know which speaker each channel is for: the header's mask
        // where it names them, else the usual order of wave files, which is the one GStreamer
        // falls back to (and for stereo, left and right).
        guint64 mask = gstreamerMask(header.channelMask, header.channels);
        if (mask == 0 && header.channels > 2)
            mask = gst_audio_channel_get_fallback_mask(header.channels);
        if (mask != 0) {
            char text16[32];
            std::snprintf(text16, sizeof text16, "0x%llx", static_cast<unsigned long long>(mask));
            text += std::string(",channel-mask=(bitmask)") + text16;
        }
        return text;
    }

    // The decoding where the installed decoder is one of the names, or none when none is there.
    WaveDecoding withDecoder(
        std::string caps, std::initializer_list<const char*> decoders, const char* parser = nullptr)
    {
        std::string decoder = firstAvailable(decoders);
        if (decoder.empty() || (parser && firstAvailable({ parser }).empty()))
            return {};
        decoder += kDecoderOptions;
        return { std::move(caps), parser ? std::string(parser) + " ! " + decoder : decoder };
    }

    WaveDecoding lookUp(const WaveHeader& header)
    {
        const std::string shape = layout(header);
        const std::string blocks = ",block_align=" + std::to_string(header.blockAlign);
        switch (header.encoding) {
        case kWaveFormatPcm:
        case kWaveFormatIeeeFloat:
            return { "audio/x-raw,format=" + rawFormat(header) + ",layout=interleaved" + shape,
                "" };
        case kWaveFormatALaw:
            return withDecoder("audio/x-alaw" + shape, { "alawdec" });
        case kWaveFormatMuLaw:
            return withDecoder("audio/x-mulaw" + shape, { "mulawdec" });
        case kWaveFormatImaAdpcm:
            return withDecoder(
                "audio/x-adpcm,layout=dvi" + blocks + shape, { "adpcmdec", "avdec_adpcm_ima_wav" });
        case kWaveFormatMsAdpcm:
            return withDecoder("audio/x-adpcm,layout=microsoft" + blocks + shape,
                { "adpcmdec", "avdec_adpcm_ms" });
        case kWaveFormatGsm610:
            return withDecoder("audio/ms-gsm" + shape, { "avdec_gsm_ms" });
        case kWaveFormatMpeg:
            return withDecoder("audio/mpeg,mpegversion=1,parsed=false",
                { "mpg123audiodec", "avdec_mp2float" }, "mpegaudioparse");
        case kWaveFormatMpegLayer3:
            return withDecoder("audio/mpeg,mpegversion=1,layer=3,parsed=false",
                { "mpg123audiodec", "avdec_mp3" }, "mpegaudioparse");
        default:
            return {};
        }
    }

} // namespace

WaveDecoding decodingFor(const WaveHeader& header, const std::string& path)
{
    WaveDecoding decoding = lookUp(header);
    if (decoding.caps.empty())
        refuseWaveFormat(path, header.encoding);
    return decoding;
}

} // namespace vereskon
