#include "bitmap_check.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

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

    void putLE(QByteArray& bytes, int at, uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }

    // A 3 x 2 picture under the oldest, 12-byte header: 24 bits, rows of 12 bytes.
    QByteArray coreHeaderBitmap()
    {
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
            ASSERT_FALSE(QImage::fromData(bytes, "BMP").isNull());
            EXPECT_TRUE(bitmapIsWhole(bytes));
            EXPECT_TRUE(bitmapIsWhole(bytes + "trailing bytes"));
            EXPECT_FALSE(bitmapIsWhole(bytes.left(bytes.size() - 1)));
            EXPECT_FALSE(bitmapIsWhole(bytes.left(bytes.size() / 2)));
            EXPECT_FALSE(bitmapIsWhole(bytes.left(20)));
        }
    }

    TEST(BitmapCheck, whatIsNoBitmap_isLeftToTheReader)
    {
        for (const QByteArray& bytes :
            { QByteArray(), QByteArray("BM"), QByteArray("PNG and then some bytes") })
            EXPECT_TRUE(bitmapIsWhole(bytes));
    }

} // namespace
} // namespace vereskon
