/*
 * Checks how local files are opened and read whole. openLocalFile() returns either an open file or
 * the fault that prevented it, and readWhole() then gives all the bytes, or nothing at all when
 * they exceed the caller's bound. The tests make real files, a FIFO and a link into /proc in a
 * temporary folder.
 */
#include "disc_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vereskon {
namespace {

    class DiscFileTest : public ::testing::Test {
    protected:
        // Makes a file of the given size, replacing one of the same name, and returns its path.
        // The file is closed on return, so its bytes are on hand when the caller opens it.
        std::string write(const char* name, int size) const
        {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(size, 'x'));
            return file.fileName().toStdString();
        }

        QTemporaryDir dir;
    };

    TEST_F(DiscFileTest, onlyARegularFileOpens)
    {
        const std::string fifo = dir.filePath(QStringLiteral("fifo")).toStdString();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A path below a regular file counts as missing, the same as a name that is not there. The
        // FIFO has no writer, so an open that waited for one would hang the test.
        const struct {
            std::string path;
            OpenFault fault;
        } cases[] = {
            { write("song.wav", 10), OpenFault::None },
            { dir.filePath(QStringLiteral("none.wav")).toStdString(), OpenFault::Missing },
            { write("song.wav", 10) + "/below", OpenFault::Missing },
            { dir.path().toStdString(), OpenFault::Directory },
            { fifo, OpenFault::NotRegular },
        };
        for (const auto& c : cases) {
            const OpenedFile opened = openLocalFile(c.path);
            EXPECT_EQ(opened.fault, c.fault) << c.path;
            // The file pointer is set exactly when there is no fault, so callers may test either.
            EXPECT_EQ(opened.file != nullptr, c.fault == OpenFault::None) << c.path;
        }
    }

    TEST_F(DiscFileTest, aWholeReadStopsAtItsBound)
    {
        const std::string path = write("slide.bmp", 3 << 20);
        const OpenedFile opened = openLocalFile(path);
        ASSERT_NE(opened.file, nullptr);
        // A bound equal to the size, 3,145,728 bytes, still lets the file through.
        EXPECT_EQ(readWhole(*opened.file, 3 << 20).value_or("").size(), 3u << 20);
        // One byte less gives no value instead of a shortened one.
        EXPECT_FALSE(readWhole(*opened.file, (3 << 20) - 1));
        // An empty file gives an empty string, which differs from the missing value of a failed
        // read.
        EXPECT_EQ(readWhole(*openLocalFile(write("empty", 0)).file, 0), "");
    }

    // A file of /proc reports no size and never ends: a link to one is read only to the bound.
    TEST_F(DiscFileTest, aLinkToAFileThatNeverEndsIsReadOnlyToTheBound)
    {
        const QString link = dir.filePath(QStringLiteral("tracker.ini"));
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), link));
        const OpenedFile opened = openLocalFile(link.toStdString());
        ASSERT_NE(opened.file, nullptr);
        EXPECT_FALSE(readWhole(*opened.file, 1 << 20));
    }

} // namespace
} // namespace vereskon
