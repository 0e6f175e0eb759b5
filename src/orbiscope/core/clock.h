#pragma once
// The time source of everything that depends on elapsed time (the widget refresh throttle), so
// tests can step time instead of sleeping.
#include <chrono>

namespace orbiscope {

class Clock {
  public:
    using time_point = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual time_point now() const = 0;
};

// Local wall-clock time.
class SystemClock : public Clock {
  public:
    time_point now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace orbiscope
