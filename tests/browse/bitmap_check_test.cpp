/*
 * Checks bitmapIsWhole on byte arrays built in memory, with no files on disk. Sound bitmaps come
 * from Qt's own BMP writer or are laid out byte by byte with putLE, and are then cut short or
 * given extra bytes. For headers that end early, FencedBytes puts the array against an unreadable
 * page, so that a read past the end stops the test run. True means only that the check does not
 * reject the bytes: input it cannot judge also gets true and is left to the image reader.
 */
#include "bitmap_check.h"

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vereskon {
namespace {

    // The buffer writes through a pointer into bytes, so bytes is declared first and outlives it.
    QByteArray saved(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }

    QImage filled(int width, int height, QImage::Format format)
    {
        QImage image(width, height, format);
        if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
            image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
        image.fill(0);
        return image;
    }

    // Writes the low size bytes of value, lowest first, over bytes that must already exist. For
    // example, 1078 is 0x436, so four bytes at 10 become 36 04 00 00.
    void putLE(QByteArray& bytes, int at, uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }

    // A 3 x 2 picture under the oldest, 12-byte header: 24 bits, rows of 12 bytes.
    QByteArray coreHeaderBitmap()
    {
        // The pixels start at 14 + 12 = 26. A row of 3 pixels takes 9 bytes and is padded to 12,
        // so the whole file has 50 bytes.
        QByteArray bytes(26 + 2 * 12, '\0');
        bytes[0] = 'B', bytes[1] = 'M';
        putLE(bytes, 2, bytes.size(), 4);
        putLE(bytes, 10, 26, 4);
        putLE(bytes, 14, 12, 4);
        putLE(bytes, 18, 3, 2);
        putLE(bytes, 20, 2, 2);
        putLE(bytes, 22, 1, 2);
        putLE(bytes, 24, 24, 2);
        return bytes;
    }

    // A 4 x 2 picture in 8-bit run-length form, whose header gives the size of the runs.
    QByteArray runLengthBitmap()
    {
        // The explicit length keeps the zero bytes, which would otherwise end the literal. Each
        // row is four pixels of colour 1; 00 00 then ends the row and 00 01 the picture.
        const QByteArray runs("\x04\x01\x00\x00\x04\x01\x00\x01", 8); // two rows, the end
        const int pixelsAt = 14 + 40 + 256 * 4;
        QByteArray bytes(pixelsAt, '\0');
        bytes[0] = 'B', bytes[1] = 'M';
        putLE(bytes, 2, pixelsAt + runs.size(), 4);
        putLE(bytes, 10, pixelsAt, 4);
        putLE(bytes, 14, 40, 4);
        putLE(bytes, 18, 4, 4);
        putLE(bytes, 22, 2, 4);
        putLE(bytes, 26, 1, 2);
        putLE(bytes, 28, 8, 2);
        putLE(bytes, 30, 1, 4); // run-length, 8 bits
        putLE(bytes, 34, runs.size(), 4);
        putLE(bytes, 46, 256, 4);
        putLE(bytes, 54 + 4, 0xFFFFFF, 3); // colour 1 white
        return bytes + runs;
    }

    TEST(BitmapCheck, aFileIsWholeExactlyWhenItHoldsThePixelsItsHeaderAnnounces)
    {
        // The odd widths make row padding count: 33 pixels of 24 bits take 99 bytes, stored as
        // 100. A size worked out without padding would accept some of the cut files.
        const std::pair<const char*, QByteArray> bitmaps[] = {
            { "24-bit", saved(filled(33, 7, QImage::Format_RGB32)) },
            { "32-bit with alpha", saved(filled(5, 4, QImage::Format_ARGB32)) },
            { "8-bit palette", saved(filled(9, 3, QImage::Format_Indexed8)) },
            { "1-bit", saved(filled(17, 5, QImage::Format_Mono)) },
            { "core header", coreHeaderBitmap() },
            { "run-length", runLengthBitmap() },
        };
        for (const auto& [name, bytes] : bitmaps) {
            SCOPED_TRACE(name);
            // Qt must be able to read the sample first, otherwise the answers below would say
            // nothing about real bitmaps.
            ASSERT_FALSE(QImage::fromData(bytes, "BMP").isNull());
            EXPECT_TRUE(bitmapIsWhole(bytes));
            EXPECT_TRUE(bitmapIsWhole(bytes + "trailing bytes"));
            EXPECT_FALSE(bitmapIsWhole(bytes.left(bytes.size() - 1)));
            EXPECT_FALSE(bitmapIsWhole(bytes.left(bytes.size() / 2)));
            // Twenty bytes end inside the second header of every sample, as that header starts at
            // 14 and has at least 12 bytes.
            EXPECT_FALSE(bitmapIsWhole(bytes.left(20)));
        }
    }

    // Bytes that end right where the memory does: a read past them is a crash, in every build.
    class FencedBytes {
    public:
        explicit FencedBytes(const QByteArray& bytes)
        {
            const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            // Rounds up to whole pages and adds one more as the fence. With pages of 4096, 27
            // bytes get a room of 4096 and start at offset 4069, so the byte after the last is the
            // first of the fence.
            const size_t room = (static_cast<size_t>(bytes.size()) + page - 1) / page * page;
            length_ = room + page;
            void* memory = mmap(
                nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            base_ = static_cast<char*>(memory);
            mprotect(base_ + room, page, PROT_NONE);
            char* start = base_ + room - bytes.size();
            std::memcpy(start, bytes.constData(), static_cast<size_t>(bytes.size()));
            // fromRawData does not copy, which is the point: a copy would lie in ordinary memory,
            // away from the fence. The view is valid only while this object lives.
            view_ = QByteArray::fromRawData(start, bytes.size());
        }
        ~FencedBytes() { munmap(base_, length_); }
        // A copy would unmap the same memory a second time.
        FencedBytes(const FencedBytes&) = delete;
        FencedBytes& operator=(const FencedBytes&) = delete;

        const QByteArray& bytes() const { return view_; }

    private:
        char* base_ = nullptr;
        size_t length_ = 0;
        QByteArray view_;
    };

    // The first bytes of a bitmap whose header claims headerSize bytes, cut right after it.
    QByteArray headerOnly(uint32_t headerSize)
    {
        QByteArray bytes(14 + static_cast<int>(headerSize), '\0');
        bytes[0] = 'B', bytes[1] = 'M';
        putLE(bytes, 10, 14 + headerSize, 4);
        putLE(bytes, 14, headerSize, 4);
        return bytes;
    }

    TEST(BitmapCheck, aHeaderTooShortForItsFields_isLeftToTheReaderWithoutReadingPastTheFile)
    {
        // Width, height, planes and bit count fill bytes 18 to 29, so this layout needs a header
        // of 16. These files end at 27, 28 and 29 bytes, within or just before the bit count.
        for (const uint32_t headerSize : { 13u, 14u, 15u }) {
            SCOPED_TRACE(headerSize);
            const FencedBytes file(headerOnly(headerSize));
            EXPECT_TRUE(bitmapIsWhole(file.bytes()));
        }
        for (const uint32_t headerSize : { 12u, 16u, 40u }) {
            SCOPED_TRACE(headerSize);
            const FencedBytes file(headerOnly(headerSize));
            EXPECT_TRUE(bitmapIsWhole(file.bytes())) << "no pixels announced, none needed";
        }
    }

    TEST(BitmapCheck, pixelsThatNoFileCanHold_makeTheFileCutShort)
    {
        struct Case {
            const char* name;
            int32_t width;
            int32_t height;
            uint16_t bitsPerPixel;
        };
        // In the first case a row is 2^30 * 64 bits = 2^33 bytes, and 2^31 rows make 2^64, which
        // wraps to 0 in 64 bits. The last has rows of only 4 bytes, but INT32_MIN has no positive
        // counterpart in 32 bits.
        const Case cases[] = {
            { "rows times height is 2^64", 1 << 30, INT32_MIN, 64 },
            { "the largest of everything", INT32_MAX, INT32_MAX, 0xFFFF },
            { "top down, 2^31 rows", 1, INT32_MIN, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QByteArray bytes = headerOnly(40);
            putLE(bytes, 18, static_cast<uint32_t>(c.width), 4);
            putLE(bytes, 22, static_cast<uint32_t>(c.height), 4);
            putLE(bytes, 26, 1, 2);
            putLE(bytes, 28, c.bitsPerPixel, 2);
            // The 4096 extra bytes would satisfy a total that had wrapped to something small, so
            // only a sum that copes with overflow passes.
            EXPECT_FALSE(bitmapIsWhole(bytes + QByteArray(4096, '\0')));
        }
    }

    TEST(BitmapCheck, whatIsNoBitmap_isLeftToTheReader)
    {
        // Nothing at all, a signature without a header, and a wrong signature.
        for (const QByteArray& bytes :
            { QByteArray(), QByteArray("BM"), QByteArray("PNG and then some bytes") })
            EXPECT_TRUE(bitmapIsWhole(bytes));
    }

} // namespace
} // namespace vereskon
