// A disc image is accepted wherever a disc's folder is: on the command line, among the places
// the disc is looked for, and as the last disc.

#include "command_line.h"
#include "disc/disc_images.h"
#include "disc_search.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // SetUp makes an ISO from the disc folder and then a raw BIN/CUE pair from that ISO, so its
    // steps depend on their order. Each test gets its own temporary folder, which goes when images
    // is destroyed.
    class DiscImagePlacesTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // The catalogue has to be in the folder before iso() runs: the image keeps what the
            // folder held at that moment.
            images.put(QStringLiteral("TRACKER.INI"), "[Main]\r\n");
            iso = images.iso(QStringLiteral("Мой диск.iso"), { QStringLiteral("-J") });
            // iso() returns an empty string when genisoimage fails; a fatal failure in SetUp keeps
            // the test body from running.
            ASSERT_FALSE(iso.isEmpty());
            cue = images.binCue(iso, QStringLiteral("raw"), test::RawMode::Mode1);
        }

        static CommandLine parse(const QStringList& arguments)
        {
            // The program's own name goes first, as in argv, so callers list just the real
            // arguments.
            return parseCommandLine(QStringList { QStringLiteral("vereskon") } + arguments);
        }

        test::DiscImages images;
        QString iso;
        QString cue;
    };

    TEST_F(DiscImagePlacesTest, theCommandLineTakesAnImageItsPathOrItsFileUrl)
    {
        // The URL is percent-encoded, so the Cyrillic name and its space must be decoded back to
        // the local path. The last row takes the BIN that binCue() left beside raw.cue, and
        // expects the BIN itself back, not its sheet.
        const struct {
            QString given;
            QString disc;
        } cases[] = {
            { iso, iso },
            { QUrl::fromLocalFile(iso).toString(QUrl::FullyEncoded), iso },
            { cue, cue },
            { images.path(QStringLiteral("raw.bin")), images.path(QStringLiteral("raw.bin")) },
        };
        for (const auto& c : cases) {
            const CommandLine line = parse({ c.given });
            EXPECT_EQ(line.action, CommandLine::Action::Run) << line.text.toStdString();
            EXPECT_EQ(line.discFolder, c.disc) << c.given.toStdString();
        }
        const CommandLine missing = parse({ images.path(QStringLiteral("none.iso")) });
        EXPECT_EQ(missing.action, CommandLine::Action::Fail);
        EXPECT_TRUE(missing.text.contains(QStringLiteral("образ диска «%1» не найден")
                                              .arg(images.path(QStringLiteral("none.iso")))))
            << missing.text.toStdString();
    }

    TEST_F(DiscImagePlacesTest, anImageHoldsTheCatalogueWhenItsRootDoes)
    {
        EXPECT_TRUE(holdsCatalogue(iso));
        EXPECT_TRUE(holdsCatalogue(cue));
        // iso and cue hold their own copies by now, so removing the catalogue from the folder
        // changes neither.
        images.put(QStringLiteral("TRACKER.INI"), {});
        QFile::remove(images.path(QStringLiteral("disc/TRACKER.INI")));
        images.put(QStringLiteral("OTHER.TXT"), "x");
        EXPECT_FALSE(holdsCatalogue(images.iso(QStringLiteral("other.iso"), {})));
        QFile junk(images.path(QStringLiteral("junk.iso")));
        junk.open(QIODevice::WriteOnly);
        junk.write(test::patterned(50'000, 4));
        junk.close();
        // Bytes that are no image give a plain false here, where openDisc() would throw.
        EXPECT_FALSE(holdsCatalogue(junk.fileName()));
    }

    TEST_F(DiscImagePlacesTest, theLastDiscReopensWhenItWasAnImage)
    {
        DiscPlaces places;
        // A program folder that does not exist holds no catalogue, so the search goes on to the
        // last disc.
        places.programFolder = images.path(QStringLiteral("nothing here"));
        places.lastDisc = iso;
        EXPECT_EQ(findDisc(places), iso);
        places.argumentFolder = cue;
        EXPECT_EQ(findDisc(places), cue);
    }

} // namespace
} // namespace vereskon
