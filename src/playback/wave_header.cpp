#include "wave_header.h"

#include "mpeg_frames.h"
#include "sound_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace vereskon {

namespace {

    constexpr uint64_t kNanosPerSecond = 1'000'000'000;

    // a * b / c without overflow for the sizes a wave file can hold.
    uint64_t scaled(uint64_t a, uint64_t b, uint64_t c)
    {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / c);
    }

} // namespace

uint64_t WaveHeader::lengthNs() const
{
    if (frameCount > 0 || hasFixedBlocks())
        return sampleRate ? scaled(frameCount, kNanosPerSecond, sampleRate) : 0;
    return byteRate ? scaled(dataSize, kNanosPerSecond, byteRate) : 0;
}

int32_t WaveHeader::lengthMs() const
{
    const uint64_t ms = lengthNs() / 1'000'000;
    return static_cast<int32_t>(std::min<uint64_t>(ms, std::numeric_limits<int32_t>::max()));
}

uint16_t WaveHeader::containerBits() const
{
    return static_cast<uint16_t>((bitsPerSample + 7) / 8 * 8);
}

namespace {

    constexpr uint64_t kRiffHeaderSize = 12;
    constexpr uint64_t kChunkHeaderSize = 8;
    constexpr uint32_t kPlainFormatSize = 16;
    constexpr uint32_t kExtensibleFormatSize = 40;
    constexpr uint32_t kChannelMaskOffset = 20;
    // How far into MPEG data its first frame may lie, and how much of it is walked to count
    // its frames where no "fact" chunk counts them: what a slow medium reads in a moment.
    constexpr uint64_t kFirstFrameWindow = 64 * 1024;
    constexpr uint64_t kMpegWalkBudget = 1024 * 1024;

    // The bytes of an extensible header's sub-format GUID after its first two, which hold the
    // format tag of the sound.
    constexpr std::array<unsigned char, 14> kSubFormatGuidTail
        = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

    std::string quoted(const std::string& path)
    {
        return "«" + path + "»";
    }

    [[noreturn]] void fail(WaveFault fault, const std::string& path, const std::string& detail = {})
    {
        const std::string name = quoted(path);
        std::string text;
        switch (fault) {
        case WaveFault::Missing:
            text = "Файл " + name + " не найден";
            break;
        case WaveFault::Unreadable:
            text = "Не удаётся прочитать файл " + name;
            break;
        case WaveFault::Empty:
            text = "Файл " + name + " пуст";
            break;
        case WaveFault::Truncated:
            text = "Файл " + name + " обрезан: " + detail;
            break;
        case WaveFault::NotWave:
            text = "Файл " + name + " не является звуковым файлом WAVE";
            break;
        case WaveFault::Damaged:
            text = "Заголовок файла " + name + " повреждён: " + detail;
            break;
        case WaveFault::DamagedSound:
            text = "Звуковые данные файла " + name + " повреждены: " + detail;
            break;
        case WaveFault::Unsupported:
            text = "Формат звука в файле " + name + " не поддерживается: " + detail;
            break;
        }
        throw WaveHeaderError(fault, text);
    }

    uint16_t le16(const unsigned char* p)
    {
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }

    uint32_t le32(const unsigned char* p)
    {
        return uint32_t { p[0] } | uint32_t { p[1] } << 8 | uint32_t { p[2] } << 16
            | uint32_t { p[3] } << 24;
    }

    std::string hexTag(uint16_t tag)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "код формата 0x";
        for (int shift = 12; shift >= 0; shift -= 4)
            text += digits[(tag >> shift) & 0xF];
        return text;
    }

    // The file being read, with its size known up front so that no read runs past its end.
    class WaveFile {
    public:
        explicit WaveFile(const SoundFile& file)
            : file_(file)
        {
            switch (file.fault()) {
            case SoundFile::Fault::None:
                return;
            case SoundFile::Fault::Missing:
                fail(WaveFault::Missing, path());
            case SoundFile::Fault::Directory:
                fail(WaveFault::NotWave, path());
            case SoundFile::Fault::NotRegular:
            case SoundFile::Fault::Unreadable:
                fail(WaveFault::Unreadable, path());
            }
        }

        uint64_t size() const { return file_.size(); }
        const std::string& path() const { return file_.path(); }

        // Reads count bytes at offset; the caller has checked that they lie inside the file.
        void read(uint64_t offset, unsigned char* into, std::size_t count)
        {
            if (file_.readAt(offset, into, count) != count)
                fail(WaveFault::Unreadable, path());
        }
        std::size_t readSome(uint64_t offset, unsigned char* into, std::size_t count)
        {
            return file_.readAt(offset, into, count);
        }

    private:
        const SoundFile& file_;
    };

    void checkRiffHeader(WaveFile& file)
    {
        if (file.size() == 0)
            fail(WaveFault::Empty, file.path());
        std::array<unsigned char, kRiffHeaderSize> head {};
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(file.size(), head.size()));
        file.read(0, head.data(), count);
        if (std::memcmp(head.data(), "RIFF", std::min<std::size_t>(count, 4)) != 0)
            fail(WaveFault::NotWave, file.path());
        if (count < head.size())
            fail(WaveFault::Truncated, file.path(), "он кончается внутри заголовка RIFF");
        if (std::memcmp(head.data() + 8, "WAVE", 4) != 0)
            fail(WaveFault::NotWave, file.path());
    }

    uint16_t extensibleEncoding(const unsigned char* fmt, uint32_t size, const std::string& path)
    {
        if (size < kExtensibleFormatSize)
            fail(WaveFault::Damaged, path, "неполное описание расширенного формата");
        const unsigned char* guid = fmt + 24;
        if (std::memcmp(guid + 2, kSubFormatGuidTail.data(), kSubFormatGuidTail.size()) != 0)
            fail(WaveFault::Unsupported, path, "неизвестный подформат");
        return le16(guid);
    }

    // Formats of fixed-size frames: the block is one sample of every channel, each in a whole
    // number of bytes (12-bit samples fill 16 bits, the sound in the upper ones).
    void checkFrames(WaveHeader& header, const std::string& path)
    {
        if (header.blockAlign != header.channels * (header.containerBits() / 8))
            fail(WaveFault::Damaged, path, "размер блока не соответствует формату");
        const uint64_t byteRate = uint64_t { header.sampleRate } * header.blockAlign;
        if (byteRate > std::numeric_limits<uint32_t>::max())
            fail(WaveFault::Damaged, path, "невозможная частота");
        header.byteRate = static_cast<uint32_t>(byteRate);
    }

    // The byte rate of a format of fixed blocks follows from its layout, whatever the header
    // says (writers disagree on it); only the sound's frames measure its length.
    void fillBlockByteRate(WaveHeader& header)
    {
        header.byteRate = static_cast<uint32_t>(std::max<uint64_t>(
            uint64_t { header.sampleRate } * header.blockAlign / header.samplesPerBlock, 1));
    }

    // ADPCM blocks begin with a header per channel (4 bytes for IMA, 7 for MS) followed by
    // 4-bit samples. The samples of a block are what the decoders make of its layout; the
    // header's own count (a 16-bit field) is not used: some writers leave it out, and a block
    // of 32 KB holds more samples than it can count.
    void checkAdpcmBlocks(WaveHeader& header, const std::string& path)
    {
        const bool ima = header.encoding == kWaveFormatImaAdpcm;
        const unsigned perChannelHead = ima ? 4 : 7;
        const unsigned head = perChannelHead * header.channels;
        if (header.blockAlign <= head)
            fail(WaveFault::Damaged, path, "размер блока не соответствует формату");
        const unsigned nibbles = (header.blockAlign - head) * 2 / header.channels;
        header.samplesPerBlock = nibbles + (ima ? 1 : 2);
        fillBlockByteRate(header);
    }

    // GSM 6.10 as wave files carry it: mono, two frames of 160 samples in each 65 bytes.
    void checkGsmBlocks(WaveHeader& header, const std::string& path)
    {
        constexpr uint16_t kBytes = 65;
        constexpr uint16_t kSamples = 320;
        if (header.channels != 1 || header.blockAlign % kBytes != 0)
            fail(WaveFault::Damaged, path, "размер блока не соответствует формату");
        header.samplesPerBlock = header.blockAlign / kBytes * kSamples;
        fillBlockByteRate(header);
    }

    // A rate or a channel count that no sound card plays is a damaged header, not a song: the
    // output is set up for the songs, and a claim of 2^31 samples a second would take it down.
    void checkHardwareBounds(const WaveHeader& header, const std::string& path)
    {
        if (header.sampleRate < kLeastSampleRate || header.sampleRate > kMostSampleRate) {
            fail(WaveFault::Damaged, path,
                "невозможная частота " + std::to_string(header.sampleRate) + " Гц");
        }
        if (header.channels > kMostChannels) {
            fail(WaveFault::Damaged, path,
                "невозможное число каналов " + std::to_string(header.channels));
        }
    }

    void checkFormat(WaveHeader& header, const std::string& path)
    {
        if (header.channels == 0 || header.sampleRate == 0 || header.blockAlign == 0)
            fail(WaveFault::Damaged, path, "нулевое значение в описании формата");
        checkHardwareBounds(header, path);
        const uint16_t bits = header.bitsPerSample;
        switch (header.encoding) {
        case kWaveFormatPcm:
            if (bits == 0 || bits > 32)
                fail(WaveFault::Unsupported, path, "PCM, " + std::to_string(bits) + " бит");
            return checkFrames(header, path);
        case kWaveFormatIeeeFloat:
            if (bits != 32 && bits != 64)
                fail(WaveFault::Unsupported, path, "IEEE float, " + std::to_string(bits) + " бит");
            return checkFrames(header, path);
        case kWaveFormatALaw:
        case kWaveFormatMuLaw:
            if (bits != 8)
                fail(WaveFault::Damaged, path, "размер отсчёта не соответствует формату");
            return checkFrames(header, path);
        case kWaveFormatMsAdpcm:
        case kWaveFormatImaAdpcm:
            return checkAdpcmBlocks(header, path);
        case kWaveFormatGsm610:
            return checkGsmBlocks(header, path);
        case kWaveFormatMpeg:
        case kWaveFormatMpegLayer3:
            return; // its frames tell what it is (measureMpeg)
        default:
            refuseWaveFormat(path, header.encoding);
        }
    }

    void readFormatChunk(WaveFile& file, uint64_t offset, uint32_t size, WaveHeader& header)
    {
        if (size < kPlainFormatSize)
            fail(WaveFault::Damaged, file.path(), "неполное описание формата");
        if (offset + size > file.size())
            fail(WaveFault::Truncated, file.path(), "он кончается внутри описания формата");
        std::array<unsigned char, kExtensibleFormatSize> fmt {};
        file.read(offset, fmt.data(), std::min<std::size_t>(size, fmt.size()));
        header.formatTag = le16(fmt.data());
        header.channels = le16(fmt.data() + 2);
        header.sampleRate = le32(fmt.data() + 4);
        header.byteRate = le32(fmt.data() + 8);
        header.blockAlign = le16(fmt.data() + 12);
        header.bitsPerSample = le16(fmt.data() + 14);
        header.encoding = header.formatTag == kWaveFormatExtensible
            ? extensibleEncoding(fmt.data(), size, file.path())
            : header.formatTag;
        if (header.formatTag == kWaveFormatExtensible)
            header.channelMask = le32(fmt.data() + kChannelMaskOffset);
    }

    // MPEG is measured by its frames: the header's byte rate is 0 for variable bit rates, and
    // wrong in some files. The first frame is looked for only near the data's start, so that
    // data of no sound (2 GB of zeros) is refused at once.
    void measureMpeg(WaveFile& file, WaveHeader& header)
    {
        const ReadAt read = [&](uint64_t offset, unsigned char* into, std::size_t count) {
            return file.readSome(header.dataOffset + offset, into, count);
        };
        const std::optional<uint64_t> first
            = findMpegFrame(read, 0, kFirstFrameWindow, header.dataSize);
        if (!first)
            fail(WaveFault::DamagedSound, file.path(), "в начале данных нет кадра MPEG");
        unsigned char head[4];
        file.read(header.dataOffset + *first, head, sizeof head);
        // The decoder plays at the frames' rate, whatever the header says.
        header.sampleRate = mpegFrameAt(head)->rate;
        header.firstFrame = *first;
        const uint64_t span = header.dataSize - *first;
        if (header.hasFact && header.factSamples > 0) {
            header.frameCount = header.factSamples;
        } else {
            // The frames that fit in the budget, and the rest at their average.
            const MpegWalk walk = walkMpegFrames(read, *first, header.dataSize, kMpegWalkBudget);
            header.frameCount = walk.complete || walk.bytes == 0
                ? walk.samples
                : scaled(walk.samples, span, walk.bytes);
        }
        header.byteRate = static_cast<uint32_t>(std::clamp<uint64_t>(
            scaled(span, header.sampleRate, std::max<uint64_t>(header.frameCount, 1)), 1,
            std::numeric_limits<uint32_t>::max()));
    }

    // The frames of a format of fixed blocks: its whole blocks, which is what the feed sends.
    // The "fact" chunk's count is taken where it ends inside the last block (its padding); a
    // count that says otherwise comes from a file cut short or rewritten and is not the sound.
    void countFrames(WaveHeader& header)
    {
        if (!header.hasFixedBlocks())
            return;
        const uint64_t perBlock = header.samplesPerBlock ? header.samplesPerBlock : 1;
        const uint64_t frames = uint64_t { header.dataSize / header.blockAlign } * perBlock;
        const bool factInLastBlock = header.hasFact && header.samplesPerBlock
            && header.factSamples < frames && header.factSamples + perBlock > frames;
        header.frameCount = factInLastBlock ? header.factSamples : frames;
    }

} // namespace

void refuseWaveFormat(const std::string& path, uint16_t encoding)
{
    fail(WaveFault::Unsupported, path, hexTag(encoding));
}

bool WaveHeader::hasFixedBlocks() const
{
    return encoding != kWaveFormatMpeg && encoding != kWaveFormatMpegLayer3;
}

WaveHeader readWaveHeader(const std::string& path)
{
    return readWaveHeader(SoundFile(path));
}

WaveHeader readWaveHeader(const SoundFile& soundFile)
{
    WaveFile file(soundFile);
    const std::string& path = file.path();
    checkRiffHeader(file);
    WaveHeader header;
    bool haveFormat = false;
    bool haveData = false;
    // The RIFF size field is often wrong in files cut short or written by streaming tools, so
    // the chunks are walked up to the real end of the file instead.
    uint64_t offset = kRiffHeaderSize;
    while (!(haveFormat && haveData) && offset + kChunkHeaderSize <= file.size()) {
        unsigned char chunk[kChunkHeaderSize];
        file.read(offset, chunk, sizeof chunk);
        const uint32_t size = le32(chunk + 4);
        const uint64_t body = offset + kChunkHeaderSize;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            readFormatChunk(file, body, size, header);
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4 && body + 4 <= file.size()) {
            unsigned char count[4];
            file.read(body, count, sizeof count);
            header.factSamples = le32(count);
            header.hasFact = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            header.dataOffset = body;
            header.dataSize = static_cast<uint32_t>(std::min<uint64_t>(size, file.size() - body));
            haveData = true;
        }
        offset = body + size + (size & 1);
    }
    if (!haveFormat && haveData)
        fail(WaveFault::Damaged, path, "нет описания формата");
    if (!haveFormat)
        fail(WaveFault::Truncated, path, "он кончается до описания формата");
    if (!haveData)
        fail(WaveFault::Truncated, path, "он кончается до звуковых данных");
    checkFormat(header, path);
    if (header.hasFixedBlocks())
        countFrames(header);
    else
        measureMpeg(file, header);
    return header;
}

} // namespace vereskon
