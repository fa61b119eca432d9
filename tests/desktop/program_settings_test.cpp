/*
 * Checks that the last disc's folder is kept in a settings file between runs and that a bad file
 * does no harm at start-up. A temporary ProgramSettings on the same path stands for a separate
 * run, so what it returns has come from the file and not from another object's memory. Writes go
 * to the file at once unless holdWrites() was called; then they wait in the object until
 * writeHeld(). Files that are damaged, too long or not regular read as no last disc.
 */
#include "catalogue/fifo_guard.h"
#include "folder_tree.h"
#include "program_settings.h"

#include <QDateTime>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty bytes as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TEST(ProgramSettingsTest, remembersTheLastDiscAcrossRuns)
    {
        testing::FolderTree tree;
        const QString path = tree.path("config/vereskon/vereskon.conf");
        // Neither the file nor its folders exist yet: reading gives an empty string, and the first
        // write below has to create them.
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), QString());
        ProgramSettings(path).setLastDiscFolder("/media/anna/ПЕСНИ ДИСК");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/media/anna/ПЕСНИ ДИСК");
        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/iso");
    }

    TEST(ProgramSettingsTest, heldWrites_reachTheFileOnlyWhenWritten_andReadsSeeThemMeanwhile)
    {
        testing::FolderTree tree;
        const QString path = tree.path("config/vereskon/vereskon.conf");
        ProgramSettings(path).setLastDiscFolder("/mnt/old");
        // This object outlives its calls, unlike the temporaries around it, because the held value
        // lives in it.
        ProgramSettings settings(path);
        settings.holdWrites();
        settings.setLastDiscFolder("/mnt/iso");
        EXPECT_EQ(settings.lastDiscFolder(), "/mnt/iso");
        // A second object reads the file itself, so it still sees the old folder while the first
        // already answers with the new one.
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/old");
        settings.writeHeld();
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/iso");
        // Nothing held writes nothing: a start on no disc keeps the last one.
        ProgramSettings idle(path);
        idle.holdWrites();
        idle.writeHeld();
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/iso");
    }

    TEST(ProgramSettingsTest, theSameDiscAgainLeavesTheFileUntouched)
    {
        testing::FolderTree tree;
        const QString path = tree.path("config/vereskon/vereskon.conf");
        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        // A marker line that a rewrite would drop shows whether the file was written again.
        QFile file(path);
        // Appending keeps the stored setting valid and adds the marker after it.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("; kept\n");
        file.close();
        const QByteArray before = bytesOf(path);

        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        EXPECT_EQ(bytesOf(path), before);

        // A different folder must still be written, so skipping the write depends on the value and
        // not on the file being there already.
        ProgramSettings(path).setLastDiscFolder("/mnt/other");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/other");
        EXPECT_NE(bytesOf(path), before);
    }

    TEST(ProgramSettingsTest, unreadableFileGivesNoLastDisc)
    {
        testing::FolderTree tree;
        QFile garbage(tree.path("vereskon.conf"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x01\x02[[[\n=\n");
        garbage.close();
        EXPECT_EQ(ProgramSettings(tree.path("vereskon.conf")).lastDiscFolder(), QString());
    }

    // A settings file that is no regular file, or one longer than any the program writes, would
    // hold start-up back for ever or fill the memory: it gives no last disc and stays as it is.
    TEST(ProgramSettingsTest, fileThatCouldBlockOrNeverEnd_givesNoLastDiscAndStaysAsItIs)
    {
        // One bad file: what to call it in a failure, how to make it at a path, and whether the
        // program reports it on stderr.
        struct Case {
            const char* name;
            // The makers return nothing because the ASSERT macros inside them need a void
            // function.
            std::function<void(const QString&)> make;
            bool toldAsDamaged;
        };
        // The long file opens with a valid setting of 27 bytes, then 65,536 semicolons, 65,563
        // bytes in all against a bound of 64 KB. A reader that merely stopped at the bound would
        // return /mnt/iso, so an empty answer shows that the whole file was refused.
        const Case cases[] = {
            { "a FIFO", [](const QString& path) { ASSERT_TRUE(testing::makeFifo(path)); }, false },
            { "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, false },
            { "beyond the bound",
                [](const QString& path) {
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write("[Disc]\nLastFolder=/mnt/iso\n");
                    file.write(QByteArray(64 * 1024, ';'));
                },
                true },
            { "a link to a file without end",
                [](const QString& path) { ASSERT_TRUE(QFile::link("/proc/self/pagemap", path)); },
                true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            testing::FolderTree tree;
            const QString path = tree.folder("config") + "/vereskon.conf";
            c.make(path);
            const QFileInfo before(path);
            ProgramSettings settings(path);
            // The starting text differs from the expected empty string, so the check below fails
            // if the first read never happens.
            QString last = "<none>";
            ::testing::internal::CaptureStderr();
            // The guard has to report that nothing blocked: an ordinary open of a FIFO for reading
            // waits for a writer.
            EXPECT_FALSE(testing::blockedOnFifo(path, [&] {
                last = settings.lastDiscFolder();
                settings.setLastDiscFolder("/media/anna/DISC");
                // Joining the second answer to the first lets one comparison check both: the
                // folder set in between must not be readable either.
                last += settings.lastDiscFolder();
            }));
            const std::string told = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(last, QString());
            const QFileInfo after(path);
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            EXPECT_EQ(after.isFile(), before.isFile());
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
            if (c.toldAsDamaged) {
                // Two reads and one write touch the damaged file, yet the message is expected
                // exactly once.
                EXPECT_EQ(told,
                    "vereskon: файл настроек " + path.toStdString()
                        + " повреждён: он больше 64 КБ\n");
            } else {
                // A FIFO and a folder are passed over in silence.
                EXPECT_EQ(told, "");
            }
        }
    }

} // namespace
} // namespace vereskon
