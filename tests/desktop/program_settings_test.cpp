#include "folder_tree.h"
#include "program_settings.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TEST(ProgramSettingsTest, remembersTheLastDiscAcrossRuns)
    {
        testing::FolderTree tree;
        const QString path = tree.path("config/vereskon/vereskon.conf");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), QString());
        ProgramSettings(path).setLastDiscFolder("/media/anna/ПЕСНИ ДИСК");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/media/anna/ПЕСНИ ДИСК");
        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        EXPECT_EQ(ProgramSettings(path).lastDiscFolder(), "/mnt/iso");
    }

    TEST(ProgramSettingsTest, theSameDiscAgainLeavesTheFileUntouched)
    {
        testing::FolderTree tree;
        const QString path = tree.path("config/vereskon/vereskon.conf");
        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        // A marker line that a rewrite would drop shows whether the file was written again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("; kept\n");
        file.close();
        const QByteArray before = bytesOf(path);

        ProgramSettings(path).setLastDiscFolder("/mnt/iso");
        EXPECT_EQ(bytesOf(path), before);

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

} // namespace
} // namespace vereskon
