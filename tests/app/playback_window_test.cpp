#include "application_title.h"
#include "play_sequencer.h"
#include "song_tree_view.h"
#include "window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::DiscFixture;
    using testing::kSmallCatalogue;

    // The small catalogue's items: 1 "Утро", 2 "Заря", 3 "Туман", 4 "Пустая тема", 5 "Вечер",
    // 6 "Костёр".
    class PlaybackWindowTest : public testing::MainWindowFixture {
    protected:
        void start(const QString& catalogue = QString::fromUtf8(kSmallCatalogue))
        {
            disc.writeCatalogue(catalogue);
            startWindow();
        }

        std::string soundPath(const char* name) const
        {
            return disc.discFolder() + "/audio/" + name;
        }

        // A tick as the timer delivers it: through the window's error guard.
        void tick()
        {
            guarded([this] { form->Timer1Timer(); });
        }

        QString caption() const { return form->windowTitle(); }
        static QString u(const char* utf8) { return QString::fromUtf8(utf8); }
    };

    TEST_F(PlaybackWindowTest, firstTick_startsItemTwo_andTitlesTheWindowAndTheApplication)
    {
        start();
        device->addFile(soundPath("zarya.wav"), 185400);
        tick();

        EXPECT_EQ(device->openPath(), soundPath("zarya.wav"));
        EXPECT_EQ(form->sequencer().CurrentItem, 2);
        EXPECT_EQ(form->Label2->text(), u("Заря"));
        EXPECT_EQ(form->Label1->text(), u("3:05"));
        EXPECT_EQ(form->songs().selectedItem(), 2);
        EXPECT_EQ(caption(), u("ВЕРЕСКОН <Выпуск 1> (Заря)"));
        EXPECT_EQ(applicationTitle(), caption());
        QApplication::processEvents();
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(PlaybackWindowTest, aLongTitle_cutsTheCaptionAndTheApplicationTitleAlike)
    {
        const QString longTitle(300, QChar(u'Я'));
        start(QStringLiteral("[Main]\nAudioDir=audio\\\nQuantityTopics=1\nTopic1=Тема\n[Topic1]\n"
                             "Pic0=t.bmp\nQuantitySounds=1\nSound1=%1\nSndFile1=s.wav\n")
                  .arg(longTitle));
        device->addFile(soundPath("s.wav"), 1000);
        tick();

        EXPECT_EQ(form->Label2->text(), longTitle);
        EXPECT_EQ(caption(), (u("ВЕРЕСКОН <Выпуск 1> (") + longTitle).left(255));
        EXPECT_EQ(applicationTitle(), caption());
    }

    TEST_F(PlaybackWindowTest, enterAndDoubleClickOnASong_startItAtTheNextTick)
    {
        start();
        for (const char* name : { "zarya.wav", "tuman.wav", "koster.wav" })
            device->addFile(soundPath(name), 185400);
        form->show();
        tick();

        form->songs().select(3);
        form->Outline1KeyDown(13, Qt::ShiftModifier);
        tick();
        EXPECT_EQ(device->openPath(), soundPath("tuman.wav"));
        EXPECT_EQ(caption(), u("ВЕРЕСКОН <Выпуск 1> (Туман)"));

        // A real double-click on the song's row, through the tree view's signal.
        form->songs().open(5);
        const int row = form->songs().rowOfItem(6) - form->Outline1->topRow();
        const QPoint at(40, row * form->Outline1->rowHeight() + form->Outline1->rowHeight() / 2);
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonDblClick }) {
            QMouseEvent event(type, QPointF(at),
                QPointF(form->Outline1->viewport()->mapToGlobal(at)), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form->Outline1->viewport(), &event);
        }
        EXPECT_EQ(form->sequencer().CurrentItem, 5);
        tick();
        EXPECT_EQ(device->openPath(), soundPath("koster.wav"));
        EXPECT_EQ(form->Label2->text(), u("Костёр"));
        QApplication::processEvents();
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(PlaybackWindowTest, anUnopenableSong_isReportedOnce_andTheNextStartsAtTheFollowingTick)
    {
        start();
        device->addBrokenFile(soundPath("zarya.wav"), "Не удалось открыть «zarya.wav»");
        device->addFile(soundPath("tuman.wav"), 185400);

        tick();
        EXPECT_TRUE(reports.empty()) << "the report is posted, not shown inside the tick";
        QApplication::processEvents();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], u("Не удалось открыть «zarya.wav»."));
        EXPECT_EQ(caption(), u("ВЕРЕСКОН <Выпуск 1>"));

        tick();
        QApplication::processEvents();
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(device->openPath(), soundPath("tuman.wav"));
        EXPECT_EQ(caption(), u("ВЕРЕСКОН <Выпуск 1> (Туман)"));
    }

    QMessageBox* visibleBox(int* count = nullptr)
    {
        QMessageBox* found = nullptr;
        int n = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                found = box;
                ++n;
            }
        }
        if (count)
            *count = n;
        return found;
    }

    // With the real error box: the play timer keeps running behind it, and every failure met
    // meanwhile is folded into the one box on screen.
    TEST_F(PlaybackWindowTest, aRunOfUnopenableSongs_showsOneBoxAtATime_whilePlaybackGoesOn)
    {
        ErrorReport::setPresenter({});
        start(); // the device has no files: every song fails to open
        form->Timer1->setInterval(10);

        int mostBoxes = 0;
        bool closed = false;
        int boxesAfterClosing = 0;
        QString boxText;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            int count = 0;
            QMessageBox* box = visibleBox(&count);
            mostBoxes = std::max(mostBoxes, count);
            if (box && closed) {
                ++boxesAfterClosing;
                box->accept();
            }
        });
        watcher.start();
        // The timer stops a little before the box is closed, so that every report already
        // posted has reached the box.
        QTimer::singleShot(400, [&] { form->Timer1->stop(); });
        QTimer::singleShot(450, [&] {
            if (QMessageBox* box = visibleBox()) {
                boxText = box->text();
                closed = true;
                box->accept();
            }
        });
        QEventLoop loop;
        QTimer::singleShot(700, &loop, &QEventLoop::quit);
        loop.exec();
        watcher.stop();

        EXPECT_EQ(mostBoxes, 1);
        EXPECT_TRUE(closed);
        EXPECT_EQ(boxesAfterClosing, 0);
        // The first failure opened the box; the songs after it were tried while it was open.
        EXPECT_TRUE(
            boxText.startsWith(u("Файл «") + QString::fromStdString(soundPath("zarya.wav"))))
            << boxText.toStdString();
        EXPECT_TRUE(boxText.contains(u("tuman.wav"))) << boxText.toStdString();
        EXPECT_TRUE(boxText.contains(u("koster.wav"))) << boxText.toStdString();
    }

    // Every song fails while the user closes the box: the failures after it wait for the next
    // box, so Stop is reached and no box comes back at once; nothing is lost.
    TEST_F(PlaybackWindowTest, afterTheBoxIsClosed_failuresWait_soStopIsReached)
    {
        ErrorReport::setPresenter({});
        start(); // the device has no files: every song fails to open
        form->Timer1->setInterval(10);

        bool closed = false;
        bool boxAfterStop = false;
        QString nextBoxText;
        QElapsedTimer sinceStop;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QMessageBox* box = visibleBox();
            if (!box)
                return;
            if (!closed) {
                closed = true;
                box->accept();
                form->bStop->click();
                sinceStop.start();
            } else if (sinceStop.elapsed() < 2000) {
                boxAfterStop = true;
                box->accept();
            } else if (nextBoxText.isEmpty()) {
                nextBoxText = box->text();
                box->accept();
            }
        });
        watcher.start();
        QEventLoop loop;
        QTimer::singleShot(4500, &loop, &QEventLoop::quit);
        loop.exec();
        watcher.stop();

        ASSERT_TRUE(closed);
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_FALSE(boxAfterStop);
        // The next box, after the quiet time, holds what happened in it: Stop found no file.
        EXPECT_TRUE(nextBoxText.contains(u("No MCI device open."))) << nextBoxText.toStdString();
    }

} // namespace
} // namespace vereskon
