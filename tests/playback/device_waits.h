#pragma once

#include "media_device.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace vereskon::test {

// Polls until done() holds; the limit only keeps a broken device from hanging the test.
inline bool waitFor(
    const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Plays from the current position until the device stops by itself; returns the furthest
// position it reported while it still read playing, or -1 when it never stopped.
inline int32_t playToTheEnd(MediaDevice& device, std::chrono::milliseconds limit)
{
    int32_t furthest = 0;
    device.play();
    const bool ended = waitFor(
        [&] {
            const int32_t position = device.position();
            if (device.mode() != ModePlaying)
                return true;
            furthest = std::max(furthest, position);
            return false;
        },
        limit);
    return ended ? furthest : -1;
}

} // namespace vereskon::test
