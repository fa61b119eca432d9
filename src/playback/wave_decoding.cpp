#include "wave_decoding.h"

#include <cstdio>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <initializer_list>

namespace vereskon {

namespace {

    // Decoders hand on their sound in pieces of at least this long (nanoseconds): one MPEG frame
    // or ADPCM block is only a few dozen milliseconds, and every piece costs a pass through
    // conversion and a wait on the clock at the sink.
    constexpr const char* kDecoderOptions = " min-latency=200000000";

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

    std::string rawFormat(const WaveHeader& header)
    {
        if (header.encoding == kWaveFormatIeeeFloat)
            return header.bitsPerSample == 64 ? "F64LE" : "F32LE";
        switch (header.bitsPerSample) {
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

    std::string layout(const WaveHeader& header)
    {
        std::string text = ",rate=" + std::to_string(header.sampleRate)
            + ",channels=" + std::to_string(header.channels);
        // Beyond stereo, the converter needs to know which speaker each channel is for; the
        // usual order of wave files is the one GStreamer falls back to.
        if (header.channels > 2) {
            char mask[32];
            std::snprintf(mask, sizeof mask, "0x%llx",
                static_cast<unsigned long long>(
                    gst_audio_channel_get_fallback_mask(header.channels)));
            text += std::string(",channel-mask=(bitmask)") + mask;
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
