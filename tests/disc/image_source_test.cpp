// Disc images made at test time, read through the disc source as the program reads a disc.

#include "disc/disc_images.h"
#include "disc_source.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using ::testing::HasSubstr;
    using ::testing::StartsWith;

    // The tests share these bytes both as the file put on the disc and as the answer to compare
    // with. They fill 146 sectors of 2048 bytes and 993 bytes of a 147th, so a reader that rounded
    // up to whole sectors would be caught.
    const QByteArray& song()
    {
        // Many sectors, and an end that is no sector's end.
        static const QByteArray bytes = test::patterned(300'001, 1);
        return bytes;
    }

    // The bound is the file's own size, so a whole file just fits. A failed read becomes a text
    // that cannot equal the song, which turns it into an ordinary mismatch.
    std::string readAll(const DiscFile& file)
    {
        return readWhole(file, file.size()).value_or("(unreadable)");
    }

    // One way of making an image, with the song's name in two spellings: the one passed to find()
    // and the one expected in its result.
    struct ImageKind {
        const char* name;
        QStringList options; // genisoimage's
        const char* written; // the song as the catalogue writes it
        const char* spelled; // the song as the disc spells it, below the image
        // Rows that leave the form out are plain ISO files; the other forms are built from such an
        // ISO.
        enum { Iso, Mode1Cue, Mode2Cue, BinAlone } form = Iso;
    };

    // GoogleTest finds this by argument type and prints the kind's name in failures, where it
    // would otherwise dump the struct's bytes.
    void PrintTo(const ImageKind& kind, std::ostream* out)
    {
        *out << kind.name;
    }

    // SetUp fills the disc folder alone; the image is made inside the test, since its options come
    // from the parameter.
    class ImageKindTest : public ::testing::TestWithParam<ImageKind> {
    protected:
        void SetUp() override
        {
            images.put(QStringLiteral("AUDIO/SONG1.WAV"), song());
            images.put(QStringLiteral("Песни/Заря.wav"), song());
            images.put(QStringLiteral("TRACKER.INI"), "[Main]\r\n");
        }

        // Makes the ISO with the kind's options, wraps it in raw sectors where the form asks for
        // that, and returns the path to open.
        QString imageOf(const ImageKind& kind) const
        {
            const QString iso = images.iso(QStringLiteral("disc.iso"), kind.options);
            switch (kind.form) {
            case ImageKind::Iso:
                return iso;
            case ImageKind::Mode1Cue:
                return images.binCue(iso, QStringLiteral("mode1"), test::RawMode::Mode1);
            case ImageKind::Mode2Cue:
                return images.binCue(iso, QStringLiteral("mode2"), test::RawMode::Mode2Form1);
            case ImageKind::BinAlone:
                // binCue() returns the sheet's path, so this deletes the CUE and leaves the BIN to
                // be opened without a description of its sectors.
                QFile::remove(images.binCue(iso, QStringLiteral("alone"), test::RawMode::Mode1));
                return images.path(QStringLiteral("alone.bin"));
            }
            // Each form returns inside the switch; this gives the function a value on the path
            // after it.
            return {};
        }

        test::DiscImages images;
    };

    TEST_P(ImageKindTest, findsEverySongInAnyLetterCaseAndReadsItInPlace)
    {
        const ImageKind& kind = GetParam();
        const QString image = imageOf(kind);
        ASSERT_FALSE(image.isEmpty()) << "genisoimage failed";
        // disc has to stay alive through the test: openDiscFile() below gets a path alone and can
        // reach into the image just while it is open.
        const auto disc = openDisc(image.toStdString());

        const std::string path = disc->find(QString::fromUtf8(kind.written));
        // A file in an image is named by the image's own path, a slash and the path inside it,
        // spelled as on the disc and not as asked for.
        EXPECT_EQ(path, image.toStdString() + '/' + kind.spelled);
        const OpenedFile opened = openDiscFile(path);
        ASSERT_NE(opened.file, nullptr);
        ASSERT_EQ(opened.file->size(), uint64_t(song().size()));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing 300,001 bytes twice.
        EXPECT_TRUE(readAll(*opened.file) == song().toStdString());

        // A seek is a jump in the extent: reads at any offset, across sectors, give those bytes.
        for (const uint64_t offset :
            { 0ull, 1ull, 2047ull, 2048ull, 4095ull, 150'000ull, 299'990ull }) {
            // A piece of 5000 bytes spans several sectors: from offset 2047 it takes 1 byte of the
            // first, two whole sectors and 903 bytes of a fourth.
            std::string piece(5000, '\0');
            const std::size_t got = opened.file->readAt(offset, piece.data(), piece.size());
            // Near the end the count is what remains: at 299,990 it is 11 bytes, not 5000 and not
            // an error.
            EXPECT_EQ(got, std::min<uint64_t>(5000, song().size() - offset)) << offset;
            EXPECT_TRUE(
                piece.substr(0, got) == song().mid(qsizetype(offset), qsizetype(got)).toStdString())
                << offset;
        }
        EXPECT_EQ(disc->find(QStringLiteral("tracker.ini")), image.toStdString() + "/TRACKER.INI");
    }

    // The rows made without Joliet or Rock Ridge ask for the ASCII song, because their images
    // carry 8.3 names. The Rock Ridge row also puts a drive letter before the name, which the
    // lookup has to drop.
    INSTANTIATE_TEST_SUITE_P(Images, ImageKindTest,
        ::testing::Values(
            ImageKind { "8.3 names, no Joliet", {}, "audio\\song1.wav", "AUDIO/SONG1.WAV" },
            ImageKind { "Joliet with Cyrillic names", { QStringLiteral("-J") }, "песни\\ЗАРЯ.WAV",
                "Песни/Заря.wav" },
            ImageKind {
                "Rock Ridge", { QStringLiteral("-R") }, "D:\\Песни\\заря.wav", "Песни/Заря.wav" },
            ImageKind { "raw Mode 1 BIN/CUE", { QStringLiteral("-J") }, "Песни\\Заря.wav",
                "Песни/Заря.wav", ImageKind::Mode1Cue },
            ImageKind { "raw Mode 2 Form 1 BIN/CUE", { QStringLiteral("-J") }, "AUDIO\\Song1.wav",
                "AUDIO/SONG1.WAV", ImageKind::Mode2Cue },
            ImageKind { "raw BIN without its CUE", {}, "audio\\song1.wav", "AUDIO/SONG1.WAV",
                ImageKind::BinAlone }));

    // These tests need a single kind of image, so SetUp makes one Joliet ISO and the tests derive
    // damaged or raw copies from it.
    class ImageTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            images.put(QStringLiteral("AUDIO/SONG1.WAV"), song());
            images.put(QStringLiteral("TRACKER.INI"), "[Main]\r\n");
            iso = images.iso(QStringLiteral("disc.iso"), { QStringLiteral("-J") });
            ASSERT_FALSE(iso.isEmpty());
        }

        // Copies the ISO and cuts the copy to the given length; iso itself stays whole for the
        // rest of the test.
        QString cutCopy(const QString& name, qint64 bytes) const
        {
            const QString copy = images.path(name);
            QFile::copy(iso, copy);
            QFile(copy).resize(bytes);
            return copy;
        }

        // Where the song's bytes start in the image.
        qint64 songOffset() const
        {
            // Searches for the song's first 64 bytes and gives -1 when they are absent, so the
            // caller checks the result before using it.
            QFile file(iso);
            file.open(QIODevice::ReadOnly);
            return file.readAll().indexOf(song().left(64));
        }

        test::DiscImages images;
        QString iso;
    };

    TEST_F(ImageTest, anImageThatCannotBeReadIsRefusedWithAMessageNamingItsFile)
    {
        const QString junk = images.path(QStringLiteral("junk.iso"));
        QFile junkFile(junk);
        junkFile.open(QIODevice::WriteOnly);
        // 40,000 bytes reach past sector 16, which starts at 32,768 and is where the volume
        // descriptors belong. The file is thus refused for what it holds there, not for being too
        // short.
        junkFile.write(test::patterned(40'000, 2));
        junkFile.close();
        // The sheet itself is valid, but no lost.bin is ever written.
        images.writeCue(QStringLiteral("lost"),
            QStringLiteral(
                "FILE \"lost.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"));
        images.writeCue(QStringLiteral("nonsense"), QStringLiteral("no sheet at all\n"));

        struct Case {
            // names is kept apart from image because the file at fault may be another one: for
            // lost.cue the message must name lost.bin.
            QString image;
            const char* names; // what the message must name
            const char* says;
        };
        // The short copy ends at 20,480 bytes, before the descriptors at sector 16. The cut copy
        // keeps sectors 0 to 17 and so gets past that check, to fail later with a different
        // message.
        const Case cases[] = {
            { images.path(QStringLiteral("none.iso")), "none.iso", "не найден" },
            { junk, "junk.iso", "не является образом диска ISO 9660" },
            { cutCopy(QStringLiteral("short.iso"), 10 * 2048), "short.iso",
                "не является образом диска ISO 9660" },
            // The volume descriptors are there, the directories are not.
            { cutCopy(QStringLiteral("cut.iso"), 18 * 2048), "cut.iso", "повреждён" },
            { images.path(QStringLiteral("lost.cue")), "lost.bin", "не найден" },
            { images.path(QStringLiteral("nonsense.cue")), "nonsense.cue",
                "не является листом CUE" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.image.toStdString());
            try {
                openDisc(c.image.toStdString());
                // Reached when openDisc() does not throw, which would otherwise let the case pass
                // unnoticed.
                ADD_FAILURE() << "opened";
            } catch (const DiscError& error) {
                EXPECT_THAT(error.what(), HasSubstr(c.names));
                EXPECT_THAT(error.what(), HasSubstr(c.says));
            }
        }
    }

    TEST_F(ImageTest, aPathOutsideTheImagesTreeNeverReachesThisComputersFiles)
    {
        const auto disc = openDisc(iso.toStdString());
        // The second path enters a real folder first and then climbs one level above the image's
        // root.
        for (const char* written : { "..\\..\\..\\etc\\passwd", "audio\\..\\..\\etc\\passwd" }) {
            const std::string path = disc->find(QString::fromLatin1(written));
            // find() reports no failure of its own: it returns a path that still lies under the
            // image, and opening that path is what gives Missing.
            EXPECT_THAT(path, StartsWith(iso.toStdString() + '/'));
            EXPECT_EQ(openDiscFile(path).fault, OpenFault::Missing) << path;
        }
        // A path from the root is one of the image: it has no other file system.
        EXPECT_EQ(disc->find(QStringLiteral("\\audio\\song1.wav")),
            iso.toStdString() + "/AUDIO/SONG1.WAV");
        // A folder inside the image gives the same fault as a local folder does in
        // openLocalFile().
        EXPECT_EQ(openDiscFile(iso.toStdString() + "/AUDIO").fault, OpenFault::Directory);
    }

    TEST_F(ImageTest, sectorsThatCannotBeReadCutTheFileShortWhereTheyStart)
    {
        const qint64 start = songOffset();
        ASSERT_GT(start, 0);
        // 100 sectors are 204,800 bytes, about two thirds of the song's 300,001.
        const qint64 readable = 100 * 2048;
        const QString cut = cutCopy(QStringLiteral("cut.iso"), start + readable);
        const auto disc = openDisc(cut.toStdString());
        const OpenedFile opened = disc->open(disc->find(QStringLiteral("audio\\song1.wav")));
        ASSERT_NE(opened.file, nullptr);
        // The size does not shrink with the image, so a caller learns of the loss from a short
        // read and not from size().
        EXPECT_EQ(opened.file->size(), uint64_t(song().size()));
        std::string all(song().size(), '\0');
        // Asked for the whole song, the read returns the 204,800 bytes before the cut instead of
        // failing.
        EXPECT_EQ(opened.file->readAt(0, all.data(), all.size()), std::size_t(readable));
        // A read that starts past the cut returns zero, the same as one at the end of a file.
        EXPECT_EQ(opened.file->readAt(uint64_t(readable) + 10, all.data(), 100), 0u);
        // readWhole() gives no value when fewer bytes arrive than the size promises, so a
        // truncated file is not taken for a complete one.
        EXPECT_FALSE(readWhole(*opened.file, opened.file->size()));
    }

    TEST_F(ImageTest, theImageIsOnlyReadAndNothingIsWrittenBesideIt)
    {
        // The raw pair is made before the folder is listed, since binCue() itself writes two files
        // there.
        const QString cue = images.binCue(iso, QStringLiteral("raw"), test::RawMode::Mode1);
        QFile::setPermissions(iso, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Hidden entries are listed too, so a lock or cache file with a leading dot would also
        // show up.
        const QStringList before = QDir(images.path({})).entryList(QDir::AllEntries | QDir::Hidden);
        const QDateTime changed = QFileInfo(iso).lastModified();
        for (const QString& image : { iso, cue }) {
            const auto disc = openDisc(image.toStdString());
            const OpenedFile opened = disc->open(disc->find(QStringLiteral("audio\\song1.wav")));
            ASSERT_NE(opened.file, nullptr);
            EXPECT_TRUE(readAll(*opened.file) == song().toStdString());
        }
        EXPECT_EQ(QDir(images.path({})).entryList(QDir::AllEntries | QDir::Hidden), before);
        EXPECT_EQ(QFileInfo(iso).lastModified(), changed);
    }

    TEST_F(ImageTest, itsFilesAreReachedByPathOnlyWhileTheImageIsOpen)
    {
        // The path outlives the inner block, while the disc that made it resolvable is destroyed
        // at the block's end.
        std::string path;
        {
            const auto disc = openDisc(iso.toStdString());
            path = disc->find(QStringLiteral("audio\\song1.wav"));
            const OpenedFile opened = openDiscFile(path);
            ASSERT_NE(opened.file, nullptr);
            EXPECT_EQ(opened.file->size(), uint64_t(song().size()));
        }
        // The ISO is still in its folder and the string is unchanged; what has gone is the open
        // image, so the same path now counts as missing.
        EXPECT_EQ(openDiscFile(path).fault, OpenFault::Missing);
    }

    // Images whose directory records made the file system library read past its buffers,
    // allocate gigabytes or follow a record it could not read; each kept from the fuzzer (its
    // first byte says ISO or CUE, the rest starts at sector 16). They open as damaged discs
    // or are refused, and any of their files found reads within its size.
    TEST(DamagedImageTest, recordsTheLibraryWouldNotSurviveAreNeverHandedToIt)
    {
        const QString corpus = QString::fromLocal8Bit(qgetenv("VERESKON_TEST_DATA"))
            + QStringLiteral("/../../fuzz/corpus/image_reader/");
        const QStringList names = QDir(corpus).entryList({ QStringLiteral("damaged-*") });
        // An empty list would let the loop pass without testing anything, for instance when the
        // environment variable is not set.
        ASSERT_FALSE(names.isEmpty());
        QTemporaryDir dir;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            QFile seed(corpus + name);
            ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
            const QByteArray input = seed.readAll();
            // The lowest bit of the first byte decides: an odd value means a CUE sheet with its
            // BIN, an even one an ISO.
            const bool cue = input.at(0) & 1;
            const QByteArray body = input.mid(1);
            QString image = dir.filePath(QStringLiteral("disc.iso"));
            // The files are written inside these branches so that they are closed, and their bytes
            // flushed, before openDisc() reads them. Each seed reuses the same names, and opening
            // for writing empties what the last one left.
            if (cue) {
                // For a CUE the seed holds the sheet's text, a zero byte, then the BIN's sectors.
                // Without a zero byte the BIN gets just the blank sectors in front.
                const qsizetype end = body.indexOf('\0');
                QFile sheet(dir.filePath(QStringLiteral("disc.cue")));
                sheet.open(QIODevice::WriteOnly);
                sheet.write(body.left(end));
                QFile bin(dir.filePath(QStringLiteral("disc.bin")));
                bin.open(QIODevice::WriteOnly);
                // Sixteen raw sectors of 2352 bytes, 37,632 in all, go first so that the seed's
                // bytes start at sector 16.
                bin.write(
                    QByteArray(16 * 2352, '\0') + (end < 0 ? QByteArray() : body.mid(end + 1)));
                image = sheet.fileName();
            } else {
                QFile iso(image);
                iso.open(QIODevice::WriteOnly);
                // The same lead for an ISO is 16 sectors of 2048 bytes, 32,768 in all.
                iso.write(QByteArray(16 * 2048, '\0') + body);
            }
            try {
                const auto disc = openDisc(image.toStdString());
                const OpenedFile opened = disc->open(disc->find(QStringLiteral("tracker.ini")));
                // A damaged disc may open without its catalogue being found, so a null file is an
                // accepted outcome.
                if (opened.file) {
                    // The 1 MiB bound keeps a huge size in a damaged record from being read into
                    // memory: beyond it the read gives no value, which counts as 0 bytes and meets
                    // the check.
                    EXPECT_LE(
                        readWhole(*opened.file, 1 << 20).value_or("").size(), opened.file->size());
                }
            } catch (const DiscError& error) {
                // A refusal has to name a file; this prefix fits disc.iso, disc.cue and disc.bin
                // alike. An exception of another type would escape and fail the test.
                EXPECT_THAT(error.what(), HasSubstr("disc."));
            }
        }
    }

} // namespace
} // namespace vereskon
