#pragma once

#include <chrono>
#include <cstdint>

namespace vereskon {

// Watches a song that reads "playing" for a position that stands still: a sound output that
// no longer takes sound (a sound server's stream that died, a clock that stopped) looks just
// like that, and nothing else would ever notice. The device reads the position at every tick
// of the player while a song plays, and asks the guard each time.
class StallGuard {
public:
    using Clock = std::chrono::steady_clock;

    // patience: how long the position may stand still while playing. A sound server's first
    // stream can take a second to start, so it is more than that.
    explicit StallGuard(Clock::duration patience);

    // Playing starts (again) from position ms.
    void arm(Clock::time_point now, int32_t ms);

    // A reading of the position while playing; true when it has stood still longer than the
    // patience since playing started or it last moved.
    bool stalled(Clock::time_point now, int32_t ms);

private:
    Clock::duration patience_;
    int32_t position_ = 0;
    Clock::time_point since_ {};
};

} // namespace vereskon
