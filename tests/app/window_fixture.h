#pragma once

#include "disc_fixture.h"
#include "error_report.h"
#include "fake_media_device.h"
#include "main_window.h"
#include "program.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vereskon::testing {

// The main window on a disc and a store of its own, with every error report captured.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpApplication();
        ErrorReport::setPresenter([this](const QString& text) { reports.push_back(text); });
    }
    void TearDown() override
    {
        form.reset();
        ErrorReport::setPresenter({});
    }

    // Creates the window as the program entry does, on the fixture's disc unless told another
    // folder. The play timer stays enabled, as the sequencer relies on, but slowed so that the
    // tests tick by hand; posted reports have arrived when it returns.
    TForm1& startWindow(std::string programDir = {})
    {
        auto owned = std::make_unique<FakeMediaDevice>();
        device = owned.get();
        form = std::make_unique<TForm1>(
            programDir.empty() ? disc.discFolder() : programDir, std::move(owned));
        form->Timer1->setInterval(std::chrono::hours(1));
        QApplication::processEvents();
        return *form;
    }

    DiscFixture disc;
    std::unique_ptr<TForm1> form;
    FakeMediaDevice* device = nullptr; // owned by the window
    std::vector<QString> reports;
};

} // namespace vereskon::testing
