#include "bitmap_check.h"

#include <cstdint>
#include <cstdlib>

namespace vereskon {

namespace {

    constexpr int kFileHeaderSize = 14;
    constexpr uint32_t kCoreHeaderSize = 12; // the oldest header: 16-bit width and height
    constexpr uint32_t kInfoHeaderSize = 16; // the smallest one with 32-bit width and height
    // Compressions whose pixel data has a size that follows from width, height and depth.
    constexpr uint32_t kUncompressed = 0;
    constexpr uint32_t kBitFields = 3;
    constexpr uint32_t kAlphaBitFields = 6;

    uint32_t read(const QByteArray& bytes, int at, int size)
    {
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
        return value;
    }

    // What the header says the pixels take: width, height, depth, compression and the size
    // of the compressed data where the header gives it (0 when it does not).
    struct Layout {
        int64_t width = 0;
        int64_t height = 0;
        uint32_t bitsPerPixel = 0;
        uint32_t compression = kUncompressed;
        uint32_t imageSize = 0;
    };

    Layout layoutOf(const QByteArray& file, uint32_t headerSize)
    {
        Layout l;
        if (headerSize == kCoreHeaderSize) {
            l.width = read(file, 18, 2);
            l.height = read(file, 20, 2);
            l.bitsPerPixel = read(file, 24, 2);
            return l;
        }
        l.width = static_cast<int32_t>(read(file, 18, 4));
        l.height = std::llabs(static_cast<int32_t>(read(file, 22, 4))); // negative: top down
        l.bitsPerPixel = read(file, 28, 2);
        if (headerSize >= 20)
            l.compression = read(file, 30, 4);
        if (headerSize >= 24)
            l.imageSize = read(file, 34, 4);
        return l;
    }

} // namespace

bool bitmapIsWhole(const QByteArray& file)
{
    if (file.size() < kFileHeaderSize + 4 || !file.startsWith("BM"))
        return true;
    const uint32_t headerSize = read(file, kFileHeaderSize, 4);
    // A header too short to hold the fields of its kind tells no layout to check.
    if (headerSize < kCoreHeaderSize
        || (headerSize > kCoreHeaderSize && headerSize < kInfoHeaderSize))
        return true;
    const int64_t size = file.size();
    if (size < kFileHeaderSize + int64_t { headerSize })
        return false;
    const int64_t pixelsAt = read(file, 10, 4);
    const Layout l = layoutOf(file, headerSize);
    const bool plain = l.compression == kUncompressed || l.compression == kBitFields
        || l.compression == kAlphaBitFields;
    if (!plain)
        return size >= pixelsAt + l.imageSize;
    // Each row is padded to whole 32-bit words. Width and depth fit 48 bits, so a row does
    // too; rows times height need not fit 64 bits, so the rows that fit are counted instead.
    const int64_t rowBytes = (l.width * l.bitsPerPixel + 31) / 32 * 4;
    const int64_t room = size - pixelsAt;
    if (rowBytes <= 0)
        return room >= 0;
    return room >= 0 && l.height <= room / rowBytes;
}

} // namespace vereskon
