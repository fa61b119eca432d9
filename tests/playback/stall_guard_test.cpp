/*
 * Drives StallGuard with made-up times instead of waiting: a check takes one start instant, arms
 * the guard there with a position, and asks at later instants whether the position has stood still
 * too long. The table traces a position through several readings; the last test arms one guard
 * twice.
 */
#include "stall_guard.h"

#include <gtest/gtest.h>
#include <vector>

namespace vereskon {
namespace {

    using namespace std::chrono_literals;

    struct Reading {
        std::chrono::milliseconds at; // since playing started
        int32_t position;
        // Exactly the patience (1,000 ms) is not yet a stall, 1,001 ms is; a later move takes it
        // back.
        bool stalled;
    };

    struct Case {
        const char* name;
        int32_t from; // where playing started
        // In order of time, since the guard compares each position with what it saw before.
        std::vector<Reading> readings;
    };

    // Patience of one second throughout.
    const Case kCases[] = {
        { "MovingPositionNeverStalls", 0, { { 900ms, 100, false }, { 1800ms, 200, false },
            { 2700ms, 300, false } } },
        { "StillSinceThePlayStalls", 500, { { 600ms, 500, false }, { 1000ms, 500, false },
            { 1001ms, 500, true } } },
        { "StillAfterMovingCountsFromTheMove", 0, { { 400ms, 100, false },
            { 1300ms, 100, false }, { 1401ms, 100, true } } },
        { "ReadingsFarApartThatMoveNeverStall", 0, { { 3000ms, 100, false },
            { 6000ms, 900, false } } },
        { "AStillPositionThatMovesAgainIsFine", 0, { { 1200ms, 0, true }, { 1300ms, 40, false },
            { 2000ms, 40, false } } },
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages, not the bytes of the struct.
    void PrintTo(const Case& c, std::ostream* out)
    {
        *out << c.name;
    }

    class StallGuardTest : public ::testing::TestWithParam<Case> { };

    TEST_P(StallGuardTest, stallsOnlyWhenThePositionStandsStillLongerThanItsPatience)
    {
        StallGuard guard(1s);
        const auto start = StallGuard::Clock::now();
        guard.arm(start, GetParam().from);
        for (const Reading& reading : GetParam().readings) {
            EXPECT_EQ(guard.stalled(start + reading.at, reading.position), reading.stalled)
                << "at " << reading.at.count() << " ms";
        }
    }

    INSTANTIATE_TEST_SUITE_P(Readings, StallGuardTest, ::testing::ValuesIn(kCases),
        [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

    // Playing again (after a stop, a seek or a rebuild) gives the position the whole patience.
    TEST(StallGuard, armingAgainStartsThePatienceAfresh)
    {
        StallGuard guard(1s);
        const auto start = StallGuard::Clock::now();
        guard.arm(start, 300);
        EXPECT_TRUE(guard.stalled(start + 1500ms, 300));
        // 2,400 ms is 900 ms after this second arming and 2,600 ms is 1,100 ms after it; counted
        // from the first, both would be stalls.
        guard.arm(start + 1500ms, 300);
        EXPECT_FALSE(guard.stalled(start + 2400ms, 300));
        EXPECT_TRUE(guard.stalled(start + 2600ms, 300));
    }

} // namespace
} // namespace vereskon
