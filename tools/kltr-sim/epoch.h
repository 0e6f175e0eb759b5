// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the receiver knows at one solution epoch; the encoders write it out as KLTR records
// or NMEA sentences.
#include <cstdint>
#include <vector>

#include "kltr-sim/geometry.h"
#include "kltr-sim/measurement_model.h"
#include "kltr-sim/receiver_motion.h"
#include "kltr-sim/sky_model.h"

namespace kltrsim {

inline constexpr int kLeapSeconds = 18;
inline constexpr std::int64_t kGpsEpochUnixSeconds = 315964800;  // 1980-01-06 00:00:00 UTC
inline constexpr std::int64_t kMillisecondsPerWeek = 604800000;

struct TrackedSatellite {
    SatelliteView view;
    int channel = 0;
    bool used = false;
    Measurements measured;
};

struct Dop {
    double gdop = 0, pdop = 0, hdop = 0, vdop = 0;
};

struct Epoch {
    std::int64_t index = 0;
    std::int64_t utc_ms = 0;  // milliseconds since 1970-01-01 UTC
    int gps_week = 0;
    std::int64_t tow_ms = 0;
    ReceiverFix fix;
    Vec3 ecef, ecef_velocity;
    // The receiver clock against GPS time, as a range (c dt) and its rate; the receiver's
    // extra delay of GLONASS signals.
    double clock_bias_m = 0, clock_drift_mps = 0, gps_glonass_offset_m = 0;
    // The tracked satellites of the constellations in use, GPS first, each by number.
    std::vector<TrackedSatellite> satellites;
    int used_gps = 0, used_glonass = 0;
    bool valid = false;  // enough satellites for a solution
    Dop dop;
    int constellation_mode = 0;
    bool raim_on = true;
    // Satellites that came into track or were lost since the previous epoch.
    std::vector<int> risen, lost;
};

}  // namespace kltrsim
