#include "application_title.h"
#include "error_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vereskon {
namespace {

    TEST(ErrorReportTest, appendsAFullStopAfterCharactersAboveIt)
    {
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
        guarded([] { throw std::runtime_error("Outline index not found"); });
        EXPECT_TRUE(shown.empty());
        QApplication::processEvents();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], QStringLiteral("Outline index not found."));
        ErrorReport::setPresenter({});
    }

    TEST(ErrorReportTest, errorsRaisedWhileABoxIsOpenAreFoldedIntoIt)
    {
        setApplicationTitle(QStringLiteral("ВЕРЕСКОН <Выпуск 1>"));
        ErrorReport::post("Файл «a.wav» не найден");
        ErrorReport::post("Файл «b.wav» не найден");
        std::vector<QMessageBox*> boxes;
        QString text;
        QTimer::singleShot(100, [&] {
            ErrorReport::post("Файл «c.wav» не найден"); // raised while the box is on screen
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
