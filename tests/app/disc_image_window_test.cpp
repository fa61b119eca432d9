// The main window on a disc that is an image file: the catalogue, the songs and the slides all
// come from inside it.

#include "disc/disc_images.h"
#include "main_window.h"
#include "play_sequencer.h"
#include "window_fixture.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

} // namespace
} // namespace vereskon
