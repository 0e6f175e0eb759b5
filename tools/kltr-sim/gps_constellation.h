// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GPS satellites' true orbits and clocks, and the ephemerides they broadcast: a new set
// every two hours, its reference time in the middle of the two hours, fitted so that the user
// algorithm gives the true orbit.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kltr-sim/random_source.h"
#include "kltr-sim/satellite_state.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace kltrsim {

class GpsConstellation {
  public:
    GpsConstellation(RandomSource& random, int first_prn, int count);

    // The set satellite `prn` broadcasts at `gps_seconds`, with the values the record carries.
    std::shared_ptr<const orbiscope::Message_i> ephemeris(int prn, double gps_seconds);
    bool healthy(int prn) const;

  private:
    // Mean elements at the reference time, in the record's units (semicircles, sqrt(m)).
    struct Orbit {
        double root_a, eccentricity, inclination, node, perigee, mean_anomaly;
        double mean_motion_correction, node_rate, inclination_rate;
        double cuc, cus, crc, crs, cic, cis;
        double clock_offset, clock_rate, group_delay;
        bool healthy;
    };

    std::shared_ptr<const orbiscope::Message_i> broadcast(int prn, std::int64_t week, int block);

    int _first_prn;
    std::vector<Orbit> _orbits;
    std::map<int, std::pair<std::int64_t, std::shared_ptr<const orbiscope::Message_i>>> _current;
};

}  // namespace kltrsim
