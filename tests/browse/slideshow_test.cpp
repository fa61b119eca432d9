/*
 * Drives a slideshow by hand, one tick() at a time, and checks what each tick leaves behind. The
 * fixture owns the counter, the settings, the label and a temporary folder, and hands them to the
 * slideshow, which reads the settings and resolves paths through callbacks. Tests write real image
 * files first, so a tick runs from the counter through the path to the loaded picture. The counter
 * shows which slide was due, the label's colour shows which one was loaded, and the recorded paths
 * show what was asked for.
 */
#include "slideshow.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace vereskon {
namespace {

    const QColor kRed(0xFF, 0x00, 0x00);
    const QColor kGreen(0x00, 0xFF, 0x00);
    const QColor kBlue(0x00, 0x00, 0xFF);

    // A slideshow on a folder of its own; the resolver records every path it is asked for, so a
    // test sees exactly which files the slideshow tried to open.
    class SlideshowTest : public ::testing::Test {
    protected:
        // The backslash belongs to the folder part, because the parts are joined with nothing put
        // between them.
        SlideshowTest() { settings = { "pict\\", "slide", 3 }; }

        void writeSlide(int k, const QColor& colour, const char* format = "BMP")
        {
            // One flat colour per slide lets shown() tell the slides apart by a single pixel;
            // neither BMP nor PNG alters it on saving.
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(slideFile(k), format));
        }

        QString slideFile(int k) const
        {
            return folder.path() + QStringLiteral("/pict/slide%1.bmp").arg(k);
        }

        // The colour of the slide on show; invalid while nothing is shown.
        QColor shown() const
        {
            const QPixmap pixmap = picture.pixmap();
            return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
        }

        // The path is recorded before its backslashes are turned, so the tests compare it as the
        // slideshow built it: "pict\slide1.bmp" is recorded, and the file opened is
        // pict/slide1.bmp inside the temporary folder.
        std::string resolve(const std::string& path)
        {
            asked.push_back(path);
            QString local = QString::fromStdString(path);
            local.replace(u'\\', u'/');
            return (folder.path() + u'/' + local).toStdString();
        }

        QTemporaryDir folder;
        QLabel picture;
        SlideSettings settings;
        // Changed by the slideshow itself. A test may set it before a tick to choose the slide
        // shown last; 0 means the first tick goes to slide 1.
        uint16_t number = 0;
        std::vector<std::string> asked;
        // Declared last because members are built in this order and destroyed in reverse, so the
        // label and the counter outlive the slideshow. The settings come through a callback, which
        // lets a test change them after construction.
        Slideshow slideshow { &picture, [this] { return settings; }, number,
            [this](const std::string& path) { return resolve(path); } };

        // The folder is made here and not in the constructor because ASSERT_TRUE returns from the
        // function on failure, which a constructor does not allow.
        void SetUp() override { ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("pict"))); }
    };

    TEST_F(SlideshowTest, showsTheSlidesInTurn_andWrapsToTheFirst)
    {
        writeSlide(1, kRed);
        writeSlide(2, kGreen);
        writeSlide(3, kBlue);
        // Four ticks over three slides: after 3 the counter goes back to 1, not to 0 or 4.
        const std::pair<int, QColor> expected[]
            = { { 1, kRed }, { 2, kGreen }, { 3, kBlue }, { 1, kRed } };
        for (const auto& [k, colour] : expected) {
            slideshow.tick();
            EXPECT_EQ(number, k);
            EXPECT_EQ(shown(), colour) << "slide " << k;
        }
    }

    TEST_F(SlideshowTest, oneSlide_isReadFromItsFileAgainOnEveryTick)
    {
        settings.count = 1;
        writeSlide(1, kRed);
        slideshow.tick();
        EXPECT_EQ(shown(), kRed);

        // With a count of 1 the counter wraps from 1 to 1. The new colour can appear only if the
        // file is read again, although its number did not change.
        writeSlide(1, kBlue);
        slideshow.tick();
        EXPECT_EQ(number, 1);
        EXPECT_EQ(shown(), kBlue);
        EXPECT_EQ(asked, (std::vector<std::string> { "pict\\slide1.bmp", "pict\\slide1.bmp" }));
    }

    TEST_F(SlideshowTest, missingSlide_leavesThePreviousOneWhileTheCounterMovesOn)
    {
        writeSlide(1, kRed);
        writeSlide(3, kBlue);
        slideshow.tick();
        slideshow.tick();
        // The second tick fails to load slide 2 but still counts it, so the third goes on to slide
        // 3 and does not retry.
        EXPECT_EQ(number, 2);
        EXPECT_EQ(shown(), kRed);
        slideshow.tick();
        EXPECT_EQ(shown(), kBlue);
    }

    TEST_F(SlideshowTest, fileThatIsNotABitmap_isPassedOverInSilence)
    {
        writeSlide(1, kRed, "PNG"); // a PNG under a .bmp name
        slideshow.tick();
        EXPECT_FALSE(shown().isValid()) << "a PNG must not be read as a bitmap";

        writeSlide(2, kGreen);
        QFile broken(slideFile(3));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // The text begins with the two letters of a real bitmap's signature, so a look at those
        // alone would accept it.
        broken.write("BM not really a bitmap");
        broken.close();
        slideshow.tick();
        slideshow.tick();
        EXPECT_EQ(number, 3);
        EXPECT_EQ(shown(), kGreen);
    }

    TEST_F(SlideshowTest, slideCutToHalfItsLength_isAFailedLoad)
    {
        writeSlide(1, kRed);
        writeSlide(2, kGreen);
        QFile cut(slideFile(2));
        // The remaining half still holds the headers, so the picture's size can be read, but the
        // pixel rows run out before the end.
        ASSERT_TRUE(cut.resize(cut.size() / 2));
        slideshow.tick();
        slideshow.tick();
        EXPECT_EQ(number, 2);
        EXPECT_EQ(shown(), kRed) << "a half-drawn slide must not replace the one on show";
    }

    // A FIFO would hold the opening of the file until something writes to it.
    TEST_F(SlideshowTest, slideThatIsNoRegularFile_isPassedOver)
    {
        writeSlide(1, kRed);
        ASSERT_EQ(::mkfifo(QFile::encodeName(slideFile(2)).constData(), 0600), 0);
        // A directory takes the name of slide 3, so one test covers two kinds of path that exist
        // but are not regular files.
        ASSERT_TRUE(QDir().mkpath(slideFile(3)));
        slideshow.tick();
        slideshow.tick();
        slideshow.tick();
        EXPECT_EQ(number, 3);
        EXPECT_EQ(shown(), kRed);
    }

    // A file of /proc never ends; a slide that links to one is read no further than a slide can
    // reach, and passed over.
    TEST_F(SlideshowTest, slideThatNeverEnds_isPassedOver)
    {
        writeSlide(1, kRed);
        // Files under /proc report a length of 0, so a size asked for beforehand sets no limit on
        // the reading.
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), slideFile(2)));
        slideshow.tick();
        slideshow.tick();
        EXPECT_EQ(number, 2);
        EXPECT_EQ(shown(), kRed);
    }

    TEST_F(SlideshowTest, noSlides_opensNoFile)
    {
        settings = { "pict\\", "slide", 0 };
        // Slide 1 does exist, so an empty label here comes from the count of 0 and not from a
        // missing file.
        writeSlide(1, kRed);
        for (int i = 0; i < 3; ++i) {
            slideshow.tick();
            EXPECT_EQ(number, 1);
        }
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(shown().isValid());
    }

    struct PathCase {
        const char* dir;
        const char* stem;
        uint16_t count;
        uint16_t before; // the number of the slide shown last
        uint16_t after;
        const char* path;
    };

    class SlidePathTest : public SlideshowTest, public ::testing::WithParamInterface<PathCase> { };

    TEST_P(SlidePathTest, countsInSixteenBits_andJoinsThePartsAsTheyStand)
    {
        const PathCase& c = GetParam();
        settings = { c.dir, c.stem, c.count };
        number = c.before;
        // No slide file is written for these cases, so the load fails; the counter and the path
        // asked for must come out right all the same.
        slideshow.tick();
        EXPECT_EQ(number, c.after);
        EXPECT_EQ(asked, std::vector<std::string> { c.path });
    }

    // A number beyond the count also wraps: 9 with a count of 3 gives 1. At the top of the range
    // 65534 still moves to 65535, and from there the next is 1, where plain 16-bit addition would
    // give 0 and ask for slide 0.
    INSTANTIATE_TEST_SUITE_P(Cases, SlidePathTest,
        ::testing::Values(PathCase { "pict\\", "foto", 20, 11, 12, "pict\\foto12.bmp" },
            PathCase { "pict", "foto", 3, 0, 1, "pictfoto1.bmp" },
            PathCase { "", "", 3, 3, 1, "1.bmp" }, PathCase { "ERROR", "", 3, 1, 2, "ERROR2.bmp" },
            PathCase { "p\\", "s", 3, 9, 1, "p\\s1.bmp" },
            PathCase { "p\\", "s", 65535, 65534, 65535, "p\\s65535.bmp" },
            PathCase { "p\\", "s", 65535, 65535, 1, "p\\s1.bmp" }));

    // Three by three cells of distinct colours: the corners and the centre of the frame must show
    // the corner cells and the centre cell, whatever the frame's proportions.
    QImage gridPicture()
    {
        const QColor cells[3][3] = { { kRed, Qt::white, kGreen },
            { Qt::white, Qt::black, Qt::white }, { kBlue, Qt::white, Qt::yellow } };
        QImage image(90, 30, QImage::Format_RGB32);
        // Each cell is 30 pixels wide and 10 high, and the row index comes first: pixel (60, 20)
        // falls in cells[2][2], the yellow corner.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, cells[y / 10][x / 30]);
        return image;
    }

    TEST_F(SlideshowTest, pictureOfOtherProportions_isStretchedOverTheWholeFrame)
    {
        ASSERT_TRUE(gridPicture().save(slideFile(1), "BMP"));
        QWidget frame;
        // Stretched over 120 by 240, each cell covers 40 by 80 pixels, so the probe at (60, 120)
        // lies in the centre cell. Keeping the proportions would give a strip of 120 by 40 and
        // leave the corners bare.
        frame.resize(120, 240); // tall, where the picture is wide
        picture.setParent(&frame);
        picture.setGeometry(frame.rect());
        slideshow.tick();

        const QImage grabbed = frame.grab().toImage();
        ASSERT_EQ(grabbed.size(), QSize(120, 240));
        const std::pair<QPoint, QColor> probes[] = { { { 1, 1 }, kRed }, { { 118, 1 }, kGreen },
            { { 1, 238 }, kBlue }, { { 118, 238 }, Qt::yellow }, { { 60, 120 }, Qt::black } };
        for (const auto& [at, colour] : probes)
            EXPECT_EQ(grabbed.pixelColor(at), colour) << at.x() << "," << at.y();
        // A QWidget deletes its children, and the label is a member of the fixture, so it must
        // leave the frame before the frame is destroyed.
        picture.setParent(nullptr);
    }

} // namespace
} // namespace vereskon
