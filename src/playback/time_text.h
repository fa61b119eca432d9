#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vereskon {

// A time of the player's displays as "n:ss": the minutes without a leading zero, a colon and
// the seconds in two digits ("3:05"). A time of an hour or more cannot be shown, and neither
// can 60 seconds or more; nullopt tells the caller to blank its label.
std::optional<std::string> timeText(uint16_t minutes, uint16_t seconds);

// Whole seconds of a millisecond count, rounded the way the player always rounded them: the
// count times the 80-bit extended value nearest to 0.001 (which lies slightly below it), the
// product rounded to a 64-bit significand, then to the nearest integer with exact halves going
// to the even neighbour. So 1500 gives 1, 2500 gives 2 and 9500 gives 10. Computed with
// integers, so the result is the same on every processor and compiler.
int32_t roundMillisToSeconds(int32_t ms);

} // namespace vereskon
