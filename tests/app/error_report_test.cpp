/*
 * Checks how an error becomes the text a user reads: the closing full stop, the guard that turns a
 * thrown exception into a posted report, and the message box that gathers reports. Reports arrive
 * through the event loop, so the tests run it before they look for one. Two tests put a presenter
 * in place of the box and take it away at the end, since the setting outlives a test and the last
 * one needs the real box.
 */
#include "application_title.h"
#include "error_report.h"
#include "ini_file.h"
#include "media_device.h"
#include "song_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace vereskon {
namespace {

    TEST(ErrorReportTest, appendsAFullStopAfterCharactersAboveIt)
    {
        // The last character decides, by its code: "?" (0x3F) and letters lie above the full stop
        // (0x2E) and get one added, while "!" (0x21) and "-" (0x2D) lie below it and do not. An
        // empty message stays empty.
        const std::pair<QString, QString> cases[] = {
            { QStringLiteral("No MCI device open"), QStringLiteral("No MCI device open.") },
            { QStringLiteral("Done."), QStringLiteral("Done.") },
            { QStringLiteral("Why?"), QStringLiteral("Why?.") },
            { QStringLiteral("Stop!"), QStringLiteral("Stop!") },
            { QStringLiteral("a-"), QStringLiteral("a-") },
            { QStringLiteral("Файл «песня.wav» не найден"),
                QStringLiteral("Файл «песня.wav» не найден.") },
            { QString(), QString() },
        };
        for (const auto& [message, shown] : cases)
            EXPECT_EQ(ErrorReport::withFullStop(message), shown);
    }

    TEST(ErrorReportTest, theGuardPostsTheReportToRunAfterTheHandler)
    {
        std::vector<QString> shown;
        ErrorReport::setPresenter([&](const QString& text) { shown.push_back(text); });
        guarded([] { throw OutlineError("Outline index not found"); });
        EXPECT_TRUE(shown.empty());
        QApplication::processEvents();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], QStringLiteral("Outline index not found."));
        // The presenter holds a reference to the local vector, so it must not outlast this test.
        ErrorReport::setPresenter({});
    }

    // The messages of the program's own errors are shown; a library's text never is.
    TEST(ErrorReportTest, theGuardShowsOnlyThePrograms_ownMessages)
    {
        const QString internal
            = QStringLiteral("Внутренняя ошибка программы: действие не выполнено.");
        // The program's own three exception types keep their message. Replacing at position 11 of
        // an empty string throws std::out_of_range, which gets the general text just as the
        // runtime_error and the thrown int do; lack of memory has a text of its own.
        const std::pair<std::function<void()>, QString> cases[] = {
            { [] { throw OutlineError("Outline index not found"); },
                QStringLiteral("Outline index not found.") },
            { [] { throw EIniFileException("Unable to write to /x/song1_d.ini"); },
                QStringLiteral("Unable to write to /x/song1_d.ini.") },
            { [] { throw EMCIDeviceError("Файл «a.wav» не найден"); },
                QStringLiteral("Файл «a.wav» не найден.") },
            { [] { std::string().replace(11, 1, "x"); }, internal },
            { [] { throw std::runtime_error("GStreamer encountered a general stream error"); },
                internal },
            { [] { throw std::bad_alloc(); },
                QStringLiteral("Недостаточно памяти: действие не выполнено.") },
            { [] { throw 42; }, internal },
        };
        std::vector<QString> shown;
        ErrorReport::setPresenter([&](const QString& text) { shown.push_back(text); });
        for (const auto& [handler, expected] : cases) {
            // Emptied for each case, so that a size of one means one report from this handler.
            shown.clear();
            guarded(handler);
            QApplication::processEvents();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], expected);
        }
        ErrorReport::setPresenter({});
    }

    TEST(ErrorReportTest, errorsRaisedWhileABoxIsOpenAreFoldedIntoItEachOnce)
    {
        setApplicationTitle(QStringLiteral("ВЕРЕСКОН <Выпуск 1>"));
        ErrorReport::post("Файл «a.wav» не найден");
        ErrorReport::post("Файл «b.wav» не найден");
        ErrorReport::post("Файл «a.wav» не найден"); // the same again: shown once
        std::vector<QMessageBox*> boxes;
        QString text;
        // Set before the loop below runs, so that it fires while the box is up and can close it,
        // even if the box runs an event loop of its own.
        QTimer::singleShot(100, [&] {
            ErrorReport::post("Файл «c.wav» не найден"); // raised while the box is on screen
            // Delivers the report just posted, so that the box holds it before its text is read.
            QApplication::processEvents();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    boxes.push_back(box);
            }
            if (!boxes.empty()) {
                text = boxes[0]->text();
                EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
                EXPECT_EQ(boxes[0]->windowTitle(), QStringLiteral("ВЕРЕСКОН <Выпуск 1>"));
                boxes[0]->accept();
            }
        });
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 50);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(text,
            QStringLiteral(
                "Файл «a.wav» не найден.\n\nФайл «b.wav» не найден.\n\nФайл «c.wav» не найден."));
    }

} // namespace
} // namespace vereskon
