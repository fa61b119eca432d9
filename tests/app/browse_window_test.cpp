/*
 * Drives the main window through its menu actions, buttons, slide timer handler and show events,
 * and checks the state they leave behind: selected item, open topics, hint, search position and
 * picture number. Each test calls start() before it touches the form, because that writes the
 * catalogue to the disc folder and then builds the window on it. The modal search window is
 * answered by a callback queued before the command runs, and slides are told apart by a single
 * flat colour.
 */
#include "ansi_text.h"
#include "panel.h"
#include "search_window.h"
#include "song_tree_view.h"
#include "title_search.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using testing::DiscFixture;
    using testing::kSmallCatalogue;

    QString u(const char* utf8)
    {
        return QString::fromUtf8(utf8);
    }

    // The main window on the small catalogue, with the search window attached as the program
    // entry attaches it. Items: 1 Утро (2 Заря, 3 Туман), 4 Пустая тема, 5 Вечер (6 Костёр).
    class BrowseWindowTest : public testing::MainWindowFixture {
    protected:
        // The catalogue has to be on the disc before startWindow(), since the tree is already
        // filled when that returns. A test that needs other catalogue text passes it here, not
        // afterwards.
        void start(const QString& catalogue = u(kSmallCatalogue))
        {
            disc.writeCatalogue(catalogue);
            startWindow().attachDialogs(&searchWindow, nullptr, nullptr);
        }

        // Runs a find command with the window answered from inside its modal loop.
        void findWith(QAction* command, const char* typed, bool ok = true)
        {
            // Queued before trigger(), which does not return until the modal window closes. The
            // zero timer fires inside that nested loop, types the text and clicks a button; queued
            // after trigger(), it would never run and the test would hang. The pointer typed is
            // captured as it is, so it must outlive the callback, as a string literal does.
            QTimer::singleShot(0, &searchWindow, [this, typed, ok] {
                searchWindow.Edit1->setText(u(typed));
                (ok ? searchWindow.BitBtn1 : searchWindow.BitBtn2)->click();
            });
            command->trigger();
        }

        // One colour fills the whole image, so a single pixel is enough to tell which slide is on
        // show, even if the picture is scaled.
        void writeSlide(const QString& name, const QColor& colour) const
        {
            QDir(QString::fromStdString(disc.discFolder())).mkpath(QStringLiteral("pict"));
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(colour);
            image.save(
                QString::fromStdString(disc.discFolder()) + QStringLiteral("/pict/") + name, "BMP");
        }

        // With no picture it returns an invalid QColor, which equals none of the colours the tests
        // paint, so a missing slide fails the comparison.
        QColor slideShown() const
        {
            const QPixmap pixmap = form->Image1->pixmap();
            return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
        }

        // One window serves the whole test, so text typed in one search is still in Edit1 when the
        // next one opens.
        TForm2 searchWindow;
    };

    TEST_F(BrowseWindowTest, findCommands_searchTheMainTreeThroughTheSearchWindow)
    {
        start();
        EXPECT_EQ(form->N5->shortcut(), QKeySequence(Qt::Key_F3));
        EXPECT_EQ(form->N6->shortcut(), QKeySequence(Qt::Key_F4));

        findWith(form->N5, "у"); // Утро, then Туман
        EXPECT_EQ(form->songs().selectedItem(), 1);
        form->N6->trigger();
        // Item 2, "Заря", has no "у", so the search passes from 1 to 3. Item 3 lies under closed
        // topic 1, which the hit must open.
        EXPECT_EQ(form->songs().selectedItem(), 3);
        EXPECT_TRUE(form->songs().isOpen(1));
        EXPECT_EQ(form->Outline1->toolTip(), u("Утро")) << "a hit moves the hint to its topic";

        findWith(form->N2, "КОСТЁР"); // the tree's pop-up menu
        EXPECT_EQ(form->songs().selectedItem(), 6);
        EXPECT_TRUE(form->songs().isOpen(5));
        EXPECT_EQ(form->Outline1->toolTip(), u("Вечер"));
        form->N4->trigger();
        EXPECT_EQ(form->songs().selectedItem(), 6);
        // The search position is one past the last hit: 6 + 1 = 7, beyond the six items. Searching
        // on from there finds nothing and leaves the selection alone.
        EXPECT_EQ(form->search().SearchNext, 7);
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(BrowseWindowTest, cancelledFind_changesNothing)
    {
        start();
        findWith(form->N5, "туман");
        findWith(form->N5, "вечер", false);
        // The text is kept in upper case and in the program's byte encoding, which is how "туман"
        // matches "Туман". The hit at item 3 leaves the next position at 4; a cancelled search
        // must alter neither.
        EXPECT_EQ(form->search().SearchText, fromUnicode(u("ТУМАН")));
        EXPECT_EQ(form->search().SearchNext, 4);
        EXPECT_EQ(form->songs().selectedItem(), 3);
        EXPECT_FALSE(form->songs().isOpen(5));
        EXPECT_EQ(searchWindow.Edit1->text(), u("вечер")) << "the window keeps what was typed";
    }

    TEST_F(BrowseWindowTest, menuToggleAndButtons_switchTheCommandState)
    {
        start();
        EXPECT_EQ(form->Collapse1->text(), u("Р&аскрыть все"));
        EXPECT_EQ(form->Collapse1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        EXPECT_TRUE(form->sBut1->isEnabled());
        EXPECT_FALSE(form->sBut2->isEnabled());
        EXPECT_EQ(form->Outline1->toolTip(), QString());

        form->Collapse1->trigger();
        // The caption names what the next trigger will do, so it turns to "close all" once the
        // topics are open.
        EXPECT_EQ(form->Collapse1->text(), u("З&акрыть все"));
        EXPECT_EQ(form->songs().rowCount(), 6);
        EXPECT_FALSE(form->sBut1->isEnabled());
        EXPECT_TRUE(form->sBut2->isEnabled());

        // Item 6 loses its row when topic 5 closes, so the selection must move up to 5. Six rows
        // shrink to the three topics.
        form->songs().select(6);
        form->Collapse1->trigger();
        EXPECT_EQ(form->Collapse1->text(), u("Р&аскрыть все"));
        EXPECT_EQ(form->songs().rowCount(), 3);
        EXPECT_EQ(form->songs().selectedItem(), 5);

        form->sBut1->click();
        EXPECT_EQ(form->songs().rowCount(), 6);
        EXPECT_EQ(form->Collapse1->text(), u("З&акрыть все"));
        form->sBut2->click();
        EXPECT_EQ(form->songs().rowCount(), 3);
        EXPECT_EQ(form->Collapse1->text(), u("Р&аскрыть все"));
    }

    TEST_F(BrowseWindowTest, clickOnASong_setsTheTreeHintToItsTopic)
    {
        start();
        // All topics are opened first so that song 3 has a row to click.
        form->sBut1->click();
        form->songs().clickRow(form->songs().rowOfItem(3));
        EXPECT_EQ(form->Outline1->toolTip(), u("Утро"));
        form->songs().clickRow(form->songs().rowOfItem(4));
        EXPECT_EQ(form->Outline1->toolTip(), u("Пустая тема"));
    }

    TEST_F(BrowseWindowTest, showingTheWindow_showsTheFirstSlide_andTheTimerTheNext)
    {
        // The catalogue's letter case differs from the disc's, as on a disc made on Windows.
        QString catalogue = u(kSmallCatalogue);
        catalogue.replace(u("PictureDir=pict\\"), u("PictureDir=PICT\\"));
        start(catalogue);
        // The slides can be written after start() because no picture is loaded until the window is
        // first shown: PictureNo is still 0.
        writeSlide(QStringLiteral("slide1.bmp"), Qt::red);
        writeSlide(QStringLiteral("Slide2.BMP"), Qt::blue);
        EXPECT_EQ(form->PictureNo, 0);
        EXPECT_EQ(form->Timer2->interval(), 30000);
        EXPECT_TRUE(form->Timer2->isActive());

        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->PictureNo, 1);
        EXPECT_EQ(slideShown(), QColor(Qt::red));
        EXPECT_EQ(form->Image1->geometry(), form->Panel10->contentsRect());

        // The handler is called directly, so the test need not wait out the 30000 ms interval.
        form->Timer2Timer();
        EXPECT_EQ(form->PictureNo, 2);
        EXPECT_EQ(slideShown(), QColor(Qt::blue));
        form->Timer2Timer(); // slide 3 is missing: slide 2 stays
        // The number moves on even though no picture was loaded, so a gap in the files does not
        // hold up the count.
        EXPECT_EQ(form->PictureNo, 3);
        EXPECT_EQ(slideShown(), QColor(Qt::blue));
        EXPECT_TRUE(reports.empty());
    }

    // Restoring the window from minimised shows it again: the slides keep the timer's beat.
    TEST_F(BrowseWindowTest, laterShowsOfTheWindow_leaveTheSlideToTheTimer)
    {
        start();
        writeSlide(QStringLiteral("slide1.bmp"), Qt::red);
        // A second slide exists so that an unwanted step would show: PictureNo would become 2 and
        // the picture blue.
        writeSlide(QStringLiteral("slide2.bmp"), Qt::blue);
        form->show();
        QApplication::processEvents();
        ASSERT_EQ(form->PictureNo, 1);

        const std::pair<const char*, std::function<void()>> shows[] = {
            { "restored", [this] { form->showMinimized(), form->showNormal(); } },
            { "shown again", [this] { form->hide(), form->show(); } },
            { "show event",
                [this] {
                    QShowEvent event;
                    QApplication::sendEvent(form.get(), &event);
                } },
        };
        // The window is not reset between the cases, so a step taken in one also fails those after
        // it. Events are processed after each show so that queued work is done before the check.
        for (const auto& [name, show] : shows) {
            show();
            QApplication::processEvents();
            EXPECT_EQ(form->PictureNo, 1) << name;
        }
        EXPECT_EQ(slideShown(), QColor(Qt::red));
    }

} // namespace
} // namespace vereskon
