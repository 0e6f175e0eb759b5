// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's path: standing, walking or driving, plus the slowly wandering error of a real
// solution, so the scatter view has a cloud to show.
#include <cstdint>

#include "kltr-sim/geometry.h"
#include "kltr-sim/random_source.h"

namespace kltrsim {

enum class Motion { stationary, walk, drive };

// What the receiver reports: the true path plus the solution's error.
struct ReceiverFix {
    Geodetic position;
    Geodetic true_position;  // where the antenna is, which the measurements see
    Vec3 true_velocity_enu;  // m/s east, north, up
    Vec3 velocity_enu;       // m/s east, north, up
    double speed_mps = 0;
    double course_deg = 0;
};

class ReceiverMotion {
  public:
    ReceiverMotion(const Geodetic& start, Motion motion, std::uint64_t seed);

    // The fix at the current time, then the path moves on by dt seconds.
    ReceiverFix advance(double dt_s);

  private:
    Geodetic _truth;
    Motion _motion;
    RandomSource _random;
    double _heading_deg;
    double _speed_mps;
    Vec3 _error_m;  // east, north, up
};

}  // namespace kltrsim
