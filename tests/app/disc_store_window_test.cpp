// Start-up with the store of the disc in play: one store per disc, the earlier single store
// adopted, stored lists checked against the disc, and a chosen list that cannot be read.
#include "ansi_text.h"
#include "disc/disc_images.h"
#include "dual_list_dialog.h"
#include "main_window.h"
#include "profile_file.h"
#include "song_tree.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::DiscFixture;
    using testing::kSmallCatalogue;

    std::string ansi(const QString& text)
    {
        return fromUnicode(text);
    }

    // Every item as "line|name", in UTF-8, so that a failing check shows the whole tree.
    std::vector<std::string> itemsOf(const SongTree& tree)
    {
        std::vector<std::string> out;
        for (const TreeLine& line : tree.lines())
            out.push_back(
                toUnicode(line.text + '|' + (line.name ? *line.name : "<none>")).toStdString());
        return out;
    }

    // A store of the small catalogue, as earlier versions wrote it: the first topic chosen,
    // Костёр left out.
    const std::string kChoice
        = ansi(QStringLiteral("[Options]\r\nDriver=1\r\n"
                              "[NotSelected_S]\r\n\"Вечер\r\n\"\tКостёр\r\n"
                              "[NotSelected_F]\r\nt3.bmp\r\nkoster.wav\r\n"
                              "[Selected_S]\r\n\"Утро\r\n\"\tЗаря\r\n\"\tТуман\r\n"
                              "[Selected_F]\r\nt1.bmp\r\nzarya.wav\r\ntuman.wav\r\n"));

    // A second disc: one topic with one song.
    const char* const kOtherCatalogue = "[Main]\nAudioDir=audio\\\nQuantityTopics=2\n"
                                        "Topic1=Море\nTopic2=Горы\n"
                                        "[Topic1]\nPic0=m.bmp\nQuantitySounds=1\n"
                                        "Sound1=Волна\nSndFile1=volna.wav\n";

    class DiscStoreWindowTest : public testing::MainWindowFixture {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            disc.writeCatalogue(QString::fromUtf8(kSmallCatalogue));
        }
        void TearDown() override
        {
            chooser.reset();
            MainWindowFixture::TearDown();
        }

        // Starts the program as its entry does: the main window, then the chooser.
        void start(std::string programDir = {})
        {
            chooser.reset();
            startWindow(std::move(programDir));
            chooser = std::make_unique<TDualListDlg>();
            form->attachDialogs(nullptr, nullptr, chooser.get());
            QApplication::processEvents();
        }

        std::vector<std::string> playing() const { return itemsOf(form->songs()); }
        std::vector<std::string> leftOut() const { return itemsOf(chooser->sourceSongs()); }

        std::unique_ptr<TDualListDlg> chooser;
    };

    const std::vector<std::string> kChosenTopic { "Утро|t1.bmp", "\tЗаря|zarya.wav",
        "\tТуман|tuman.wav" };

    // The same disc at another mount folder is the same disc, and a second disc keeps a
    // choice of its own beside the first one's.
    TEST_F(DiscStoreWindowTest, twoDiscsPlayedInTurn_eachKeepTheirOwnChoice)
    {
        disc.writeStore(kChoice);
        const QString other = disc.rootPath() + QStringLiteral("/other");
        DiscFixture::writeBytes(other + "/tracker.ini", ansi(QString::fromUtf8(kOtherCatalogue)));
        start(other.toStdString());
        EXPECT_EQ(playing(),
            (std::vector<std::string> { "Море|m.bmp", "\tВолна|volna.wav", "Горы|ERROR" }));
        EXPECT_TRUE(leftOut().empty());

        const QString copy = disc.rootPath() + QStringLiteral("/disc1");
        QDir().rename(QString::fromStdString(disc.discFolder()), copy);
        start(copy.toStdString());
        EXPECT_EQ(playing(), kChosenTopic);
        EXPECT_EQ(leftOut(), (std::vector<std::string> { "Вечер|t3.bmp", "\tКостёр|koster.wav" }));
        EXPECT_TRUE(reports.empty());
    }

    // A disc's image is the same disc as the folder it was made from: one store serves both.
    TEST_F(DiscStoreWindowTest, anImageAndItsFolder_shareOneStore)
    {
        test::DiscImages images;
        QString text = QString::fromUtf8(kSmallCatalogue);
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        images.put(QStringLiteral("tracker.ini"), QByteArray::fromStdString(ansi(text)));
        const QString iso = images.iso(QStringLiteral("disc.iso"), { QStringLiteral("-r") });
        ASSERT_FALSE(iso.isEmpty());
        disc.writeStore(kChoice);
        start(images.path(QStringLiteral("disc")).toStdString());
        EXPECT_EQ(playing(), kChosenTopic);
        start(iso.toStdString());
        EXPECT_EQ(playing(), kChosenTopic);
        EXPECT_EQ(disc.storeBytes(), kChoice);
        EXPECT_EQ(QDir(QString::fromStdString(disc.storeFolder()) + QStringLiteral("/discs"))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .size(),
            1);
        EXPECT_TRUE(reports.empty());
    }

    // The store that earlier versions kept for every disc goes to the disc it fits, whole, and
    // a disc it does not fit starts afresh and leaves it where it is.
    TEST_F(DiscStoreWindowTest, theEarlierStore_isAdoptedByTheDiscItFits_once)
    {
        const QString earlier = disc.earlierStorePath();
        DiscFixture::writeBytes(earlier, kChoice);
        const QString other = disc.rootPath() + QStringLiteral("/other");
        DiscFixture::writeBytes(other + "/tracker.ini", ansi(QString::fromUtf8(kOtherCatalogue)));
        start(other.toStdString());
        EXPECT_EQ(form->songs().count(), 3);
        EXPECT_EQ(DiscFixture::fileBytes(earlier), kChoice);

        start();
        EXPECT_EQ(playing(), kChosenTopic);
        EXPECT_EQ(disc.storeBytes(), kChoice);
        EXPECT_FALSE(QFileInfo::exists(earlier));
    }

    // A store edited by hand, or one of an earlier edition of the disc: its songs are checked
    // against the catalogue before they are shown; the store stays as it is until an OK.
    TEST_F(DiscStoreWindowTest, storedListsThatDoNotFit_areCheckedAgainstTheDisc)
    {
        const std::string store
            = ansi(QStringLiteral("[Options]\r\nDriver=1\r\n"
                                  "[NotSelected_S]\r\n\"Вечер\r\n\"\tКостёр (старое имя)\r\n"
                                  "[NotSelected_F]\r\nt3.bmp\r\nkoster.wav\r\n"
                                  "[Selected_S]\r\n\"Утро раннее\r\n\"\tЗаря\r\n\"\tЧужая\r\n"
                                  "[Selected_F]\r\nold.bmp\r\nzarya.wav\r\nchuzhaya.wav\r\n"));
        disc.writeStore(store);
        start();
        EXPECT_EQ(playing(), (std::vector<std::string> { "Утро|t1.bmp", "\tЗаря|zarya.wav" }));
        EXPECT_EQ(form->ItemCount, 2);
        EXPECT_EQ(leftOut(),
            (std::vector<std::string> {
                "Вечер|t3.bmp", "\tКостёр|koster.wav", "Утро|t1.bmp", "\tТуман|tuman.wav" }));
        EXPECT_EQ(disc.storeBytes(), store);
        EXPECT_TRUE(reports.empty());
    }

    // A chosen list that cannot be read is reported, and the catalogue plays in its place;
    // nothing is left out, and the store waits for the user's next OK.
    TEST_F(DiscStoreWindowTest, unreadableChosenList_isReportedAndTheCataloguePlays)
    {
        const std::string tooLong
            = ansi(QStringLiteral("[Options]\r\nDriver=1\r\n"
                                  "[NotSelected_S]\r\n\"Вечер\r\n\"\tКостёр\r\n[NotSelected_F]"
                                  "\r\nt3.bmp\r\nkoster.wav\r\n"
                                  "[Selected_S]\r\n\"Утро\r\n\"\tЗаря\r\n\""))
            + std::string(4095, 'x') + "\r\n[Selected_F]\r\nt1.bmp\r\nzarya.wav\r\nx.wav\r\n";
        disc.writeStore(tooLong);
        start();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], QStringLiteral("Line too long."));
        EXPECT_EQ(form->songs().count(), 6);
        EXPECT_EQ(form->ItemCount, 6);
        EXPECT_TRUE(leftOut().empty());
        EXPECT_EQ(disc.storeBytes(), tooLong);
    }

    // Names to spare fail only once the whole list has loaded with its names: that list plays.
    TEST_F(DiscStoreWindowTest, chosenListWithNamesToSpare_isReportedAndPlays)
    {
        std::string store = kChoice;
        store += "extra.wav\r\n";
        disc.writeStore(store);
        start();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], QStringLiteral("Outline index not found."));
        EXPECT_EQ(playing(), kChosenTopic);
        EXPECT_EQ(disc.storeBytes(), store);
    }

} // namespace
} // namespace vereskon
