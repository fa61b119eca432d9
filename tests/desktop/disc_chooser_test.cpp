/*
 * Runs the disc chooser and the disc search with real modal windows, which a scripted user answers
 * from a timer while the tested call blocks. Each test queues its steps first, makes the blocking
 * call, then checks the result, the folders and messages the steps noted, and whether all steps
 * were used. The steps find their way into Qt's own file dialog by widget type and object name.
 * Folders, disc images and settings are created anew for each test, and the last test checks that
 * the profile folder is moved aside and brought back.
 */
#include "disc/disc_images.h"
#include "disc_chooser.h"
#include "disc_location.h"
#include "folder_tree.h"
#include "profile_file.h"
#include "program_settings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    // Plays the user's part in the modal windows that open one after another: each step gets
    // the window that is open at its turn.
    class ModalUser {
    public:
        using Step = std::function<void(QWidget*)>;

        // Must be built before the call that opens the window. That call does not return until the
        // window closes, but its event loop keeps the timer running, and the timer is what lets
        // the steps act.
        explicit ModalUser(std::deque<Step> steps)
            : steps_(std::move(steps))
        {
            timer_.setInterval(10);
            QObject::connect(&timer_, &QTimer::timeout, [this] { act(); });
            timer_.start();
        }

        // True as soon as the last step has been taken. A test checks it to prove that every
        // window it expected did open.
        bool done() const { return steps_.empty(); }

    private:
        void act()
        {
            QWidget* window = QApplication::activeModalWidget();
            // A window already handled may stay open for several ticks, so it is skipped until
            // another one takes its place. Without this, a single chooser could use up the steps
            // meant for the windows after it.
            if (!window || window == last_ || steps_.empty())
                return;
            // The window is noted and the step taken off the queue before it runs, because a step
            // may open a further window and so lead back here. Moving the step into a local keeps
            // the function alive after its place in the queue is gone.
            last_ = window;
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step(window);
        }

        std::deque<Step> steps_;
        QTimer timer_;
        QWidget* last_ = nullptr;
    };

    ModalUser::Step choose(const QString& folder, QString* shownAt = nullptr)
    {
        // Captured by copy, because the step runs long after choose() has returned. The string
        // behind shownAt is the caller's and must outlive the window.
        return [=](QWidget* window) {
            auto* chooser = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(chooser, nullptr);
            // Noted before the folder is changed below, so that it tells where the chooser opened.
            if (shownAt)
                *shownAt = chooser->directory().absolutePath();
            // As a user who goes into the folder and accepts. selectFile would race with the
            // dialog's focus: it leaves the name field alone once that field has focus.
            chooser->setDirectory(folder);
            // A name left in the field would be taken as the choice in place of the folder.
            if (auto* name = chooser->findChild<QLineEdit*>("fileNameEdit"))
                name->clear();
            // accept() is virtual, so the file dialog's own version still runs through the base
            // pointer.
            static_cast<QDialog*>(chooser)->accept(); // public there
        };
    }

    // As a user who picks a file in the chooser's list and accepts.
    ModalUser::Step chooseFile(const QString& file, QString* shownAt = nullptr)
    {
        return [=](QWidget* window) {
            auto* chooser = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(chooser, nullptr);
            if (shownAt)
                *shownAt = chooser->directory().absolutePath();
            // The folder goes first, since the bare file name entered next is looked up in it.
            chooser->setDirectory(QFileInfo(file).path());
            if (auto* name = chooser->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QFileInfo(file).fileName());
            // Through its button, as the user clicks it.
            auto* buttons = chooser->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            // An enabled button shows that the dialog is ready to accept the name typed in.
            ASSERT_TRUE(open && open->isEnabled());
            open->click();
        };
    }

    ModalUser::Step cancel(QString* shownAt = nullptr)
    {
        return [=](QWidget* window) {
            auto* chooser = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(chooser, nullptr);
            if (shownAt)
                *shownAt = chooser->directory().absolutePath();
            chooser->reject();
        };
    }

    // A window that must not open: it is noted and closed.
    ModalUser::Step unexpected(bool* opened)
    {
        // Closing the window lets the blocked call return, so the test fails on the flag and does
        // not hang.
        return [=](QWidget* window) {
            *opened = true;
            static_cast<QDialog*>(window)->reject();
        };
    }

    ModalUser::Step acknowledge(QString* text)
    {
        return [=](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            ASSERT_NE(box, nullptr);
            *text = box->text();
            box->accept();
        };
    }

    TEST(DiscChooserTest, asksForTheDiscsFolderAtTheGivenFolder)
    {
        testing::FolderTree tree;
        // folder() creates what it names and path() does not, so mnt exists and gone does not. A
        // place that is missing must be left out of the sidebar.
        const auto chooser
            = makeDiscChooser(tree.folder("media/anna"), { tree.folder("mnt"), tree.path("gone") });
        EXPECT_TRUE(chooser->windowTitle().contains("папку диска"));
        EXPECT_TRUE(chooser->windowTitle().contains("ВЕРЕСКОН"));
        EXPECT_EQ(chooser->directory().absolutePath(), tree.path("media/anna"));
        EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
        // The scripted steps depend on this option: a native dialog has no Qt child widgets for
        // them to find.
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        const QList<QUrl> places = chooser->sidebarUrls();
        EXPECT_TRUE(places.contains(QUrl::fromLocalFile(tree.path("mnt"))));
        EXPECT_FALSE(places.contains(QUrl::fromLocalFile(tree.path("gone"))));
    }

    TEST(DiscChooserTest, startsAtTheLastDiscOrWhatIsLeftOfItsPath)
    {
        testing::FolderTree tree;
        const QString disc = tree.disc("media/anna/SONGS");
        EXPECT_EQ(chooserStartFolder(disc), disc);
        // The search climbs from deeper past GONE to media/anna, the nearest folder that exists.
        // An empty or a relative path gives the home folder.
        EXPECT_EQ(chooserStartFolder(tree.path("media/anna/GONE/deeper")), tree.path("media/anna"));
        EXPECT_EQ(chooserStartFolder({}), QDir::homePath());
        EXPECT_EQ(chooserStartFolder("relative/never/there"), QDir::homePath());
    }

    TEST(DiscChooserTest, folderWithoutCatalogueIsExplainedAndAskedAgain)
    {
        testing::FolderTree tree;
        const QString wrong = tree.folder("media/anna");
        const QString disc = tree.disc("media/anna/SONGS", "TRACKER.INI");
        QString message;
        QString secondStart;
        // The windows come in this order: chooser, message, chooser again. The second chooser
        // opens at the folder just turned down and not at the one passed to askForDisc.
        ModalUser user({ choose(wrong), acknowledge(&message), choose(disc, &secondStart) });
        EXPECT_EQ(askForDisc(tree.path()), disc);
        EXPECT_TRUE(user.done());
        EXPECT_TRUE(message.contains("нет файла tracker.ini: это не папка диска"))
            << message.toStdString();
        EXPECT_EQ(secondStart, wrong);
    }

    TEST(DiscChooserTest, anImageIsChosenAsADiscFolderIs)
    {
        test::DiscImages images;
        images.put(QStringLiteral("TRACKER.INI"), "[Main]\r\n");
        const QString iso = images.iso(QStringLiteral("disc.iso"), {});
        ASSERT_FALSE(iso.isEmpty());
        QFile junk(images.path(QStringLiteral("junk.iso")));
        junk.open(QIODevice::WriteOnly);
        // An ISO 9660 image has its first volume descriptor at byte 32768, 16 sectors of 2048
        // bytes in. With 40000 bytes the file reaches past that descriptor, so it is refused for
        // what it holds and not for being too short.
        junk.write(QByteArray(40'000, 'x'));
        junk.close();
        QString message;
        QString secondStart;
        ModalUser user(
            { chooseFile(junk.fileName()), acknowledge(&message), chooseFile(iso, &secondStart) });
        EXPECT_EQ(askForDisc(images.path({})), iso);
        EXPECT_TRUE(user.done());
        EXPECT_TRUE(
            message.contains("«" + junk.fileName() + "» не является образом диска ISO 9660"))
            << message.toStdString();
        // images.path({}) ends in a slash, which absolutePath() leaves off, so the last character
        // is dropped before comparing.
        EXPECT_EQ(secondStart, images.path({}).chopped(1));
    }

    // The search as the program runs it, with no disc beside the program or mounted.
    class LocateDiscTest : public ::testing::Test {
    protected:
        // Members are built in the order declared, and the two below take their paths from the
        // tree, so it has to stay first. It is also destroyed last.
        testing::FolderTree tree;
        const QString program = tree.folder("usr/bin");
        ProgramSettings settings { tree.path("config/vereskon.conf") };
    };

    TEST_F(LocateDiscTest, cancelGivesTheProgramsFolderAndKeepsTheLastDisc)
    {
        // A plain folder without a catalogue: it cannot be opened as a disc, so the chooser
        // appears, yet it is still where the chooser starts.
        const QString last = tree.folder("media/anna/OLD");
        settings.setLastDiscFolder(last);
        QString shownAt;
        ModalUser user({ cancel(&shownAt) });
        const DiscLocation location = locateDisc({}, program, settings, {});
        EXPECT_EQ(location.folder, program);
        EXPECT_FALSE(location.found);
        EXPECT_TRUE(user.done());
        EXPECT_EQ(shownAt, last);
        EXPECT_EQ(settings.lastDiscFolder(), last);
    }

    TEST_F(LocateDiscTest, discChosenOrFoundBecomesTheLastDisc)
    {
        const QString chosen = tree.disc("chosen");
        ModalUser user({ choose(chosen) });
        EXPECT_EQ(locateDisc({}, program, settings, {}).folder, chosen);
        EXPECT_EQ(settings.lastDiscFolder(), chosen);

        const QString given = tree.disc("given");
        // The one queued step is used up by now, so a disc given outright has to be accepted
        // without any window.
        const DiscLocation location = locateDisc(given, program, settings, {});
        EXPECT_EQ(location.folder, given);
        EXPECT_TRUE(location.found);
        EXPECT_EQ(settings.lastDiscFolder(), given);
    }

    TEST_F(LocateDiscTest, folderGivenWithoutCatalogueIsSaidToBeNoDiscAndNothingElsePlays)
    {
        tree.disc("usr/bin"); // a disc beside the program, and the last one, are not played
        const QString last = tree.disc("media/anna/LAST");
        settings.setLastDiscFolder(last);
        const QString given = tree.folder("home/anna/Загрузки");
        QString message;
        QString shownAt;
        ModalUser user({ acknowledge(&message), cancel(&shownAt) });
        // Three other discs are within reach here: beside the program, in the settings and in the
        // list passed last. None of them may stand in for the folder the user named.
        const DiscLocation location = locateDisc(given, program, settings, { last });
        EXPECT_TRUE(user.done());
        EXPECT_TRUE(message.contains("В папке «" + given + "» нет файла tracker.ini"))
            << message.toStdString();
        EXPECT_EQ(shownAt, given);
        EXPECT_FALSE(location.found);
        // After a cancel the folder given is returned, whereas with none given it is the program's
        // own folder.
        EXPECT_EQ(location.folder, given);
        EXPECT_EQ(settings.lastDiscFolder(), last);
    }

    TEST_F(LocateDiscTest, discChosenInPlaceOfTheFolderGivenPlays)
    {
        const QString given = tree.folder("media/anna");
        const QString disc = tree.disc("media/anna/SONGS", "TRACKER.INI");
        QString message;
        // The message about the given folder comes before the chooser, the reverse of a wrong
        // choice made in the chooser itself.
        ModalUser user({ acknowledge(&message), choose(disc) });
        const DiscLocation location = locateDisc(given, program, settings, {});
        EXPECT_TRUE(user.done());
        EXPECT_EQ(location.folder, disc);
        EXPECT_TRUE(location.found);
        EXPECT_EQ(settings.lastDiscFolder(), disc);
    }

    TEST_F(LocateDiscTest, lastDiscOpensWithoutTheChooserUntilItIsGone)
    {
        const QString last = tree.disc("media/anna/LAST");
        settings.setLastDiscFolder(last);
        bool chooserOpened = false;
        {
            // The inner block ends this user and its timer before the next one is made. Otherwise
            // both would watch for the same chooser, and this one still holds its step that
            // rejects it.
            ModalUser user({ unexpected(&chooserOpened) });
            const DiscLocation location = locateDisc({}, program, settings, {});
            EXPECT_EQ(location.folder, last);
            EXPECT_TRUE(location.found);
        }
        EXPECT_FALSE(chooserOpened);

        // Removing the catalogue leaves the folder in place, so it no longer opens as a disc but
        // the chooser still starts there.
        QFile::remove(last + "/tracker.ini");
        QString shownAt;
        ModalUser user({ cancel(&shownAt) });
        EXPECT_FALSE(locateDisc({}, program, settings, {}).found);
        EXPECT_TRUE(user.done());
        EXPECT_EQ(shownAt, last);
    }

    TEST(StoreAsideFromTheUsersTest, runWithoutDiscNeverTouchesTheUsersStore)
    {
        testing::FolderTree tree;
        // The profile folder is shared by the whole process, so the old value is kept and set
        // again at the end for the tests that follow.
        const std::string saved = profileFolder();
        setProfileFolder(tree.folder("config").toStdString());
        {
            // Building this object redirects the profile folder and leaving the block restores it.
            // The write between the two must land elsewhere, so song1_d.ini must not turn up in
            // the config folder.
            StoreAsideFromTheUsers aside;
            EXPECT_NE(profileFolder(), tree.path("config").toStdString());
            writeProfileString("song1_d.ini", "Options", "Driver", "1");
        }
        EXPECT_EQ(profileFolder(), tree.path("config").toStdString());
        EXPECT_FALSE(QFile::exists(tree.path("config/song1_d.ini")));
        setProfileFolder(saved);
    }

} // namespace
} // namespace vereskon
