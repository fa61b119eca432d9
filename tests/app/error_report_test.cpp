#include "error_report.h"

#include <QApplication>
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
        { QStringLiteral("Файл «песня.wav» не найден"), QStringLiteral("Файл «песня.wav» не найден.") },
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

} // namespace
} // namespace vereskon
