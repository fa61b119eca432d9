// Songs played from inside disc images made at test time, by the GStreamer device into a
// silent sink that keeps real time: read in place, whole, and with a seek.

#include "disc/disc_images.h"
#include "disc_source.h"
#include "gst_media_device.h"
#include "playback/device_waits.h"
#include "playback/wave_files.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;

    constexpr const char* kTestSink = "fakesink sync=true";

    class ImagePlaybackTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            const std::string wave = test::pcmWave(2, 44100, 16, 1500);
            images.put(QStringLiteral("AUDIO/ZARYA.WAV"), QByteArray::fromStdString(wave));
            images.put(QStringLiteral("Песни/Вечер.wav"), QByteArray::fromStdString(wave));
            iso = images.iso(QStringLiteral("disc.iso"), { QStringLiteral("-J") });
            ASSERT_FALSE(iso.isEmpty());
        }

        test::DiscImages images;
        QString iso;
        GstMediaDevice device { kTestSink };
    };

    TEST_F(ImagePlaybackTest, aSongInsideAnImagePlaysWholeAndSeeks)
    {
        const QString cue = images.binCue(iso, QStringLiteral("raw"), test::RawMode::Mode1);
        for (const QString& image : { iso, cue }) {
            SCOPED_TRACE(image.toStdString());
            const auto disc = openDisc(image.toStdString());
            device.setFileName(disc->find(QStringLiteral("песни\\вечер.wav")));
            device.open();
            EXPECT_EQ(device.length(), 1500);
            EXPECT_GE(test::playToTheEnd(device, 5s), 1300);

            device.seek(1000);
            EXPECT_NEAR(device.position(), 1000, 5);
            const int32_t furthest = test::playToTheEnd(device, 5s);
            EXPECT_GE(furthest, 1300);
            EXPECT_LE(furthest, 1500);
            device.close();
        }
    }

    // Sectors that cannot be read end the song where they start, as a file cut short does;
    // a song past them cannot be opened and says which file it is.
    TEST_F(ImagePlaybackTest, unreadableSectorsEndTheSongThere)
    {
        QFile file(iso);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        const std::string wave = test::pcmWave(2, 44100, 16, 1500);
        const qsizetype first = bytes.indexOf(QByteArray::fromStdString(wave.substr(0, 64)));
        const qsizetype second
            = bytes.indexOf(QByteArray::fromStdString(wave.substr(0, 64)), first + 1);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, first);
        // Half way through the first song; the second is past the cut.
        const qsizetype cut = std::min(first, second) + qsizetype(wave.size() / 2);
        const QString cutImage = images.path(QStringLiteral("cut.iso"));
        QFile out(cutImage);
        out.open(QIODevice::WriteOnly);
        out.write(bytes.left(cut - cut % 2048));
        out.close();

        const auto disc = openDisc(cutImage.toStdString());
        const bool zaryaFirst = first < second;
        const QString early
            = zaryaFirst ? QStringLiteral("audio\\zarya.wav") : QStringLiteral("песни\\вечер.wav");
        const QString late
            = zaryaFirst ? QStringLiteral("песни\\вечер.wav") : QStringLiteral("audio\\zarya.wav");
        device.setFileName(disc->find(early));
        device.open();
        EXPECT_EQ(device.length(), 1500);
        const int32_t furthest = test::playToTheEnd(device, 5s);
        EXPECT_GE(furthest, 0) << "the song never ended";
        EXPECT_LT(furthest, 1000);
        device.close();

        const std::string latePath = disc->find(late);
        device.setFileName(latePath);
        try {
            device.open();
            ADD_FAILURE() << "opened";
        } catch (const EMCIDeviceError& error) {
            EXPECT_NE(std::string(error.what()).find(latePath), std::string::npos) << error.what();
        }
    }

} // namespace
} // namespace vereskon
