/*
 * Pins down the behaviour of FakeMediaDevice, whose playback moves when a test calls advance and
 * not with real time. The fixture registers two playable files and one broken one, then each test
 * opens what it needs and checks position, mode, errors or the recorded calls. A file has to be
 * registered and named before open can succeed.
 */
#include "fake_media_device.h"
#include "playback/device_checks.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    using ::testing::ElementsAre;

    class FakeMediaDeviceTest : public ::testing::Test {
    protected:
        // GoogleTest builds a new fixture for each test, so files, position and recorded calls
        // don't carry over from one to the next.
        void SetUp() override
        {
            device.addFile("song.wav", 3000);
            device.addFile("other.wav", 1000);
            device.addBrokenFile("broken.wav", "Файл «broken.wav» повреждён");
        }

        void openFile(const std::string& path)
        {
            device.setFileName(path);
            device.open();
        }

        FakeMediaDevice device;
    };

    TEST_F(FakeMediaDeviceTest, playsOnTheTestsClockAndStopsAtTheEnd)
    {
        openFile("song.wav");
        EXPECT_EQ(device.length(), 3000);
        EXPECT_EQ(device.position(), 0);
        EXPECT_EQ(device.mode(), ModeStopped);

        device.play();
        EXPECT_EQ(device.mode(), ModePlaying);
        device.advance(1200);
        EXPECT_EQ(device.position(), 1200);
        EXPECT_EQ(device.mode(), ModePlaying);

        // 1200 + 5000 would be 6200, past the length of 3000: the position is held at 3000 and the
        // mode turns to stopped with no call to stop.
        device.advance(5000);
        EXPECT_EQ(device.position(), 3000);
        EXPECT_EQ(device.mode(), ModeStopped);

        device.play(); // at the end: back to the start first
        EXPECT_EQ(device.position(), 0);
        EXPECT_EQ(device.mode(), ModePlaying);
    }

    TEST_F(FakeMediaDeviceTest, stopKeepsThePositionAndPlayGoesOnFromIt)
    {
        openFile("song.wav");
        device.play();
        device.advance(700);
        device.stop();
        // Time passing while stopped must not count: the position stays 700, and the later 100
        // brings it to 800, not 1300.
        device.advance(500);
        EXPECT_EQ(device.mode(), ModeStopped);
        EXPECT_EQ(device.position(), 700);
        device.play();
        device.advance(100);
        EXPECT_EQ(device.position(), 800);
    }

    TEST_F(FakeMediaDeviceTest, seekClampsToTheFileAndASeekToTheEndStopsIt)
    {
        openFile("song.wav");
        device.seek(-5);
        EXPECT_EQ(device.position(), 0);
        // One step short of the end, so advance(1) lands exactly on 3000; reaching the length is
        // enough to stop, without passing it.
        device.seek(2999);
        device.play();
        device.advance(1);
        EXPECT_EQ(device.mode(), ModeStopped);

        // Playing again first makes the seek act on a running device, so the stopped mode below
        // comes from the seek itself.
        device.play();
        device.seek(99999);
        EXPECT_EQ(device.position(), 3000);
        EXPECT_EQ(device.mode(), ModeStopped);
    }

    TEST_F(FakeMediaDeviceTest, openClosesThePreviousFileAndAFailedOpenLeavesNoneOpen)
    {
        openFile("song.wav");
        device.play();
        device.advance(500);
        openFile("other.wav");
        EXPECT_EQ(device.openPath(), "other.wav");
        EXPECT_EQ(device.length(), 1000);
        EXPECT_EQ(device.position(), 0);
        EXPECT_EQ(device.mode(), ModeStopped);

        device.setFileName("broken.wav");
        EXPECT_THROW(
            {
                try {
                    device.open();
                } catch (const EMCIDeviceError& error) {
                    EXPECT_STREQ(error.what(), "Файл «broken.wav» повреждён");
                    // Rethrown so that EXPECT_THROW still sees the exception after its text has
                    // been checked.
                    throw;
                }
            },
            EMCIDeviceError);
        // other.wav was open until now, so this shows that a failed open also drops the previous
        // file.
        EXPECT_FALSE(device.isOpen());

        device.setFileName("unknown.wav");
        EXPECT_THROW(device.open(), EMCIDeviceError);
        EXPECT_FALSE(device.isOpen());
    }

    TEST_F(FakeMediaDeviceTest, raisesNoDeviceOpenWithNoFileOpen)
    {
        // Inside vereskon, testing means vereskon::testing, which is why GoogleTest's own
        // namespace is written ::testing here.
        testing::expectNoDeviceOpenFromEveryCall(device);
        EXPECT_EQ(device.mode(), ModeNotReady);
        device.setModeWithoutFile(ModeStopped);
        EXPECT_EQ(device.mode(), ModeStopped);
    }

    TEST_F(FakeMediaDeviceTest, recordsTheCallsMadeIncludingThoseThatRaised)
    {
        EXPECT_THROW(device.stop(), EMCIDeviceError);
        openFile("song.wav");
        device.play();
        device.mode();
        device.position();
        device.seek(1500);
        device.stop();
        device.close();
        // ElementsAre checks order and count, so mode, position and setFileName must leave no
        // entry, while the stop that raised must leave one.
        EXPECT_THAT(device.calls(),
            ElementsAre("stop", "open song.wav", "play", "seek 1500", "stop", "close"));
        device.clearCalls();
        EXPECT_TRUE(device.calls().empty());
    }

} // namespace
} // namespace vereskon
