#pragma once

#include "media_device.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace vereskon::testing {

// What every media device promises with no file open: each call that needs a file raises
// "No MCI device open", the mode is not "playing", and close does nothing.
inline void expectNoDeviceOpenFromEveryCall(MediaDevice& device)
{
    const std::pair<const char*, std::function<void()>> operations[] = {
        { "length", [&] { device.length(); } },
        { "position", [&] { device.position(); } },
        { "seek", [&] { device.seek(0); } },
        { "play", [&] { device.play(); } },
        { "stop", [&] { device.stop(); } },
    };
    for (const auto& [name, operation] : operations) {
        try {
            operation();
            ADD_FAILURE() << name << " did not raise";
        } catch (const EMCIDeviceError& error) {
            EXPECT_STREQ(error.what(), kNoDeviceOpen) << name;
        }
    }
    EXPECT_NE(device.mode(), ModePlaying);
    EXPECT_NO_THROW(device.close());
}

} // namespace vereskon::testing
