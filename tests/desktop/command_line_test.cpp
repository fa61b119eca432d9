/*
 * Gives argument lists to parseCommandLine and checks the action it picks, the text it prepares
 * and the disc folder it finds. Parsing and printing are separate steps: the parsed result carries
 * the text, and answer() later prints it and returns the exit status, which two tests observe by
 * capturing the output streams. The folder tests need real folders on the disk, because a path
 * that does not exist is turned down.
 */
#include "command_line.h"
#include "folder_tree.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using Action = CommandLine::Action;

    CommandLine parse(QStringList arguments)
    {
        // The program's name comes first, as in argv, so the cases list just what a user types.
        // The list is taken by value, so the caller's copy stays as it was.
        arguments.prepend(QStringLiteral("vereskon"));
        return parseCommandLine(arguments);
    }

    struct AnswerCase {
        QStringList arguments;
        Action action;
        QString textPart; // a part of what is printed
    };

    TEST(CommandLineTest, answersWithoutOpeningThePlayer)
    {
        // The messages quote what was typed, with one exception: --bogus=1 is named without its
        // value. A file URL is quoted as a URL and not as the path it stands for. -platform fails
        // here because no value follows it.
        const AnswerCase cases[] = {
            { { "--help" }, Action::Help, "Использование: vereskon [ПАПКА_ДИСКА]" },
            { { "-h" }, Action::Help, "--version" },
            { { "--version" }, Action::Version, "vereskon, версия 1.0" },
            { { "-v" }, Action::Version, "версия" },
            { { "--bogus" }, Action::Fail, "неизвестный параметр «--bogus»" },
            { { "-x", "/tmp" }, Action::Fail, "неизвестный параметр «-x»" },
            { { "--bogus=1" }, Action::Fail, "неизвестный параметр «--bogus»" },
            { { "/no/such/disc" }, Action::Fail, "папка диска «/no/such/disc» не найдена" },
            { { "file:///no/such/disc" }, Action::Fail, "«file:///no/such/disc» не найдена" },
            { { "/tmp", "/tmp" }, Action::Fail, "укажите одну папку диска, а не 2" },
            { { "-platform" }, Action::Fail, "не хватает значения" },
        };
        for (const AnswerCase& c : cases) {
            const CommandLine line = parse(c.arguments);
            EXPECT_EQ(line.action, c.action) << c.arguments.join(' ').toStdString();
            EXPECT_TRUE(line.text.contains(c.textPart))
                << c.arguments.join(' ').toStdString() << " printed: " << line.text.toStdString();
        }
    }

    TEST(CommandLineTest, failureNamesTheHelpAndExitsWithStatusTwo)
    {
        const CommandLine line = parse({ "--bogus" });
        EXPECT_TRUE(line.text.endsWith("Справка: vereskon --help\n"));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(answer(line), 2);
        // An exact match: the text already ends in its own newline, and answer() must add nothing
        // to it.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line.text.toStdString());
    }

    TEST(CommandLineTest, helpGoesToStandardOutputWithStatusZero)
    {
        const CommandLine line = parse({ "--help" });
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(answer(line), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), line.text.toStdString());
    }

    TEST(CommandLineTest, noArgumentLeavesTheSearchToThePlayer)
    {
        const CommandLine line = parse({});
        // Run with an empty folder is how the parser says that no disc was named, as opposed to a
        // Fail for one that was named and not found.
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_TRUE(line.discFolder.isEmpty());
    }

    TEST(CommandLineTest, discFolderComesFromAFolderTheCatalogueOrAFileUrl)
    {
        testing::FolderTree tree;
        // The space and the Cyrillic letters force percent-encoding in the URL. The assertion on
        // %20 makes sure of it, since a plain URL would leave the decoding untested.
        const QString disc = tree.disc("Мой диск", "TRACKER.INI");
        const QString url = QUrl::fromLocalFile(disc).toString(QUrl::FullyEncoded);
        ASSERT_TRUE(url.contains("%20")) << url.toStdString();
        // Every form must come out as the same bare folder: the trailing slash goes, a catalogue
        // file gives way to the folder that holds it, and Qt's own options are skipped. The word
        // offscreen must go together with -platform, or it would count as a second folder.
        const QStringList arguments[] = {
            { disc },
            { disc + "/" },
            { disc + "/TRACKER.INI" },
            { url },
            { QUrl::fromLocalFile(disc + "/TRACKER.INI").toString() },
            { "-platform", "offscreen", disc },
            { "-style=Fusion", disc, "-reverse" },
        };
        for (const QStringList& given : arguments) {
            const CommandLine line = parse(given);
            EXPECT_EQ(line.action, Action::Run) << line.text.toStdString();
            EXPECT_EQ(line.discFolder, disc) << given.join(' ').toStdString();
        }
    }

    TEST(CommandLineTest, relativeFolderIsMadeAbsolute)
    {
        testing::FolderTree tree;
        const QString disc = tree.disc("disc");
        const QString saved = QDir::currentPath();
        QDir::setCurrent(tree.path());
        const CommandLine line = parse({ "disc" });
        // The current folder belongs to the whole process, so it is put back right after the
        // parsing, before the check.
        QDir::setCurrent(saved);
        EXPECT_EQ(line.discFolder, disc);
    }

} // namespace
} // namespace vereskon
