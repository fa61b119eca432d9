// The main window on a disc that is an image file: the catalogue, the songs and the slides all
// come from inside it.

#include "disc/disc_images.h"
#include "gst_media_device.h"
#include "main_window.h"
#include "play_sequencer.h"
#include "playback/wave_files.h"
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace vereskon {
namespace {

    using ::testing::Contains;
    using ::testing::HasSubstr;

    class DiscImageWindowTest : public testing::MainWindowFixture {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            QString text = QString::fromUtf8(testing::kSmallCatalogue);
            text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            images.put(QStringLiteral("TRACKER.INI"), QByteArray::fromStdString(fromUnicode(text)));
            for (const char* song : { "ZARYA.WAV", "TUMAN.WAV", "KOSTER.WAV" })
                images.put(QStringLiteral("AUDIO/") + QLatin1String(song), "RIFF");
            QImage slide(8, 6, QImage::Format_RGB32);
            slide.fill(Qt::red);
            QDir().mkpath(images.path(QStringLiteral("disc/PICT")));
            slide.save(images.path(QStringLiteral("disc/PICT/SLIDE1.BMP")), "BMP");
        }

        test::DiscImages images;
    };

    TEST_F(DiscImageWindowTest, anImageIsADiscLikeAnyFolder)
    {
        const QString iso = images.iso(QStringLiteral("disc.iso"), {});
        ASSERT_FALSE(iso.isEmpty());
        const QString cue = images.binCue(iso, QStringLiteral("raw"), test::RawMode::Mode2Form1);
        for (const QString& image : { iso, cue }) {
            SCOPED_TRACE(image.toStdString());
            TForm1& window = startWindow(image.toStdString());
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(window.AudioDir, "audio\\");
            EXPECT_EQ(window.songs().count(), 6);

            window.show();
            QApplication::processEvents();
            ASSERT_FALSE(window.Image1->pixmap().isNull()) << "the first slide is not shown";
            EXPECT_EQ(window.Image1->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

            device->addFile(image.toStdString() + "/AUDIO/ZARYA.WAV", 1000);
            window.Timer1Timer();
            EXPECT_THAT(
                device->calls(), Contains("open " + image.toStdString() + "/AUDIO/ZARYA.WAV"));
            form.reset();
        }
    }

    TEST_F(DiscImageWindowTest, anImageThatCannotBeReadIsReportedAndGivesAnEmptyTree)
    {
        const QString junk = images.path(QStringLiteral("junk.iso"));
        QFile file(junk);
        file.open(QIODevice::WriteOnly);
        file.write(test::patterned(100'000, 3));
        file.close();
        TForm1& window = startWindow(junk.toStdString());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_THAT(reports.front().toStdString(), HasSubstr("junk.iso"));
        EXPECT_EQ(window.songs().count(), 0);
        // Nothing beside the image is taken for the disc's.
        EXPECT_EQ(window.discPath("tracker.ini"), junk.toStdString() + "/tracker.ini");
    }

    // Sectors that cannot be read in the middle of a song end it there, as a file cut short
    // does, and the next song plays; nothing is reported while the song played.
    TEST_F(DiscImageWindowTest, aSongWhoseSectorsFailMidPlayEndsAndTheNextPlays)
    {
        const std::string wave = test::pcmWave(1, 8000, 8, 2000);
        images.put(QStringLiteral("AUDIO/ZARYA.WAV"), QByteArray::fromStdString(wave));
        images.put(QStringLiteral("AUDIO/TUMAN.WAV"), QByteArray::fromStdString(wave));
        const QString iso = images.iso(QStringLiteral("disc.iso"), {});
        ASSERT_FALSE(iso.isEmpty());
        // Files lie in the order of their names: ZARYA, the first song, is the last; the image
        // is cut half way through its sound.
        QFile file(iso);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const qsizetype zarya = bytes.lastIndexOf(QByteArray::fromStdString(wave.substr(0, 64)));
        ASSERT_GT(zarya, 0);
        const QString cut = images.path(QStringLiteral("cut.iso"));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const qsizetype end = zarya + qsizetype(wave.size() / 2);
        out.write(bytes.left(end - end % 2048));
        out.close();

        form = std::make_unique<TForm1>(
            cut.toStdString(), std::make_unique<GstMediaDevice>("fakesink sync=true"));
        form->Timer1->stop();
        QElapsedTimer clock;
        clock.start();
        qint64 zaryaFrom = -1; // when the first song began to play
        QStringList captions;
        while (clock.elapsed() < 10000 && !form->windowTitle().contains(QStringLiteral("Туман"))) {
            form->Timer1Timer();
            QApplication::processEvents();
            if (captions.isEmpty() || captions.back() != form->windowTitle())
                captions += form->windowTitle();
            if (zaryaFrom < 0 && form->windowTitle().contains(QStringLiteral("Заря")))
                zaryaFrom = clock.elapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(captions.join(u'|').contains(QStringLiteral("Заря")))
            << captions.join(u'|').toStdString();
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Туман")))
            << captions.join(u'|').toStdString();
        // Half of a two-second song, then the next: well before the whole song's end.
        EXPECT_LT(clock.elapsed() - zaryaFrom, 1900);
        EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports.front().toStdString());
    }

} // namespace
} // namespace vereskon
