/*
 * Times how long a position repeats; any change, even backwards, restarts the wait.
 */
#include "stall_guard.h"

namespace vereskon {

StallGuard::StallGuard(Clock::duration patience)
    : patience_(patience)
{
}

void StallGuard::arm(Clock::time_point now, int32_t ms)
{
    position_ = ms;
    since_ = now;
}

bool StallGuard::stalled(Clock::time_point now, int32_t ms)
{
    if (ms != position_) {
        position_ = ms;
        since_ = now;
        return false;
    }
    // Exactly patience_ is not yet a stall.
    return now - since_ > patience_;
}

} // namespace vereskon
