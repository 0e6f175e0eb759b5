// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/flash_clock.h"

#include <chrono>
#include <thread>

namespace orbiscope {
namespace {

// Reads seconds since the steady clock's own epoch, so only the difference between two readings
// means anything; one stateless instance, built on the first call, serves all callers.
class SystemFlashClock : public FlashClock {
  public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
};

}  // namespace

FlashClock& system_flash_clock() {
    static SystemFlashClock clock;
    return clock;
}

}  // namespace orbiscope
