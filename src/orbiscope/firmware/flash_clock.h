// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Elapsed time and pauses of a flashing run, so tests can run the time limits without waiting.
namespace orbiscope {

class FlashClock {
  public:
    virtual ~FlashClock() = default;
    // Seconds on a monotonic clock.
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
};

// The steady clock and real sleeps.
FlashClock& system_flash_clock();

}  // namespace orbiscope
