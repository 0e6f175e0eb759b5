// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GLONASS orbit of the interface control document (its appendix on the satellite's motion):
// a state (the broadcast one at tb) integrated by fourth-order Runge-Kutta under the Earth's central
// field, its J2 term and the Earth's rotation, with the broadcast lunisolar accelerations held
// constant. Units are the record's: km, km/s, km/s^2.
#include "kltr-sim/geometry.h"

namespace kltrsim {

struct GlonassMotion {
    Vec3 position, velocity;  // km, km/s, Earth-fixed
};

// The motion `seconds` later (or earlier, when negative), in steps of at most a minute.
GlonassMotion integrate_glonass(const GlonassMotion& start, const Vec3& lunisolar_km_s2,
                                double seconds);

}  // namespace kltrsim
