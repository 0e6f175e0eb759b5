// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the bridge control waits: the real thread sleep, or a recorder in tests.
#include <chrono>
#include <functional>
#include <thread>

namespace orbiscope {

using SleepFunction = std::function<void(std::chrono::milliseconds)>;

inline void sleep_on_this_thread(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace orbiscope
