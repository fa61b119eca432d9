#include "time_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vereskon {
namespace {

    TEST(TimeText, showsMinutesWithoutLeadingZeroAndSecondsInTwoDigits)
    {
        struct Case {
            uint16_t minutes, seconds;
            const char* text;
        };
        for (const Case& c : { Case { 0, 0, "0:00" }, Case { 3, 5, "3:05" }, Case { 0, 9, "0:09" },
                 Case { 10, 0, "10:00" }, Case { 59, 59, "59:59" } }) {
            EXPECT_EQ(timeText(c.minutes, c.seconds), c.text) << c.minutes << ":" << c.seconds;
        }
    }

    TEST(TimeText, failsFromSixtyMinutesOrSixtySecondsOn)
    {
        EXPECT_EQ(timeText(60, 0), std::nullopt);
        EXPECT_EQ(timeText(61, 30), std::nullopt);
        EXPECT_EQ(timeText(65535, 0), std::nullopt);
        EXPECT_EQ(timeText(3, 60), std::nullopt);
        EXPECT_EQ(timeText(0, 65535), std::nullopt);
    }

    TEST(RoundMillisToSeconds, roundsLikeExtendedPrecisionTimesAThousandth)
    {
        struct Case {
            int32_t ms, seconds;
        };
        const Case cases[] = {
            { 0, 0 },
            { 1, 0 },
            { 499, 0 },
            { 500, 0 }, // the product lies just below 0.5
            { 501, 1 },
            { 1499, 1 },
            { 1500, 1 }, // the product lies below 1.5
            { 2500, 2 }, // the product rounds to 2.5 exactly, which goes to the even 2
            { 3500, 3 }, // below 3.5: halves do not simply go to the even neighbour
            { 4500, 4 },
            { 10500, 10 },
            { 9500, 10 }, // the product rounds up to 9.5, which goes to the even 10
            { 185400, 185 },
            { 185499, 185 },
            { 185600, 186 },
            { 185999, 186 },
            { 3599499, 3599 },
            { 3600000, 3600 },
            { -1500, -1 },
            { -9500, -10 },
            { -185600, -186 },
            { std::numeric_limits<int32_t>::max(), 2147484 },
            { std::numeric_limits<int32_t>::min(), -2147484 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(roundMillisToSeconds(c.ms), c.seconds) << c.ms << " ms";
    }

    // On x86-64 with GCC or Clang, long double is the 80-bit extended type and its arithmetic is
    // the very computation being reproduced, so the two must agree everywhere.
    TEST(RoundMillisToSeconds, agreesWithExtendedPrecisionHardware)
    {
        if (std::numeric_limits<long double>::digits != 64)
            GTEST_SKIP() << "long double is not the 80-bit extended type here";
        const auto hardware = [](int32_t ms) {
            volatile long double product = static_cast<long double>(ms) * 0.001L;
            return static_cast<int32_t>(std::llrint(product));
        };
        for (int32_t ms = -200'000; ms <= 4'000'000; ++ms)
            ASSERT_EQ(roundMillisToSeconds(ms), hardware(ms)) << ms << " ms";
        // Halves of seconds over the whole range, where the two roundings decide the result.
        for (int64_t second = -2'147'483; second <= 2'147'483; second += 97) {
            for (int32_t delta : { -1, 0, 1 }) {
                const auto ms = static_cast<int32_t>(second * 1000 + 500 + delta);
                ASSERT_EQ(roundMillisToSeconds(ms), hardware(ms)) << ms << " ms";
            }
        }
    }

} // namespace
} // namespace vereskon
