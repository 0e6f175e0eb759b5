// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GLONASS satellites' true motion and clocks, and the ephemerides they broadcast: a new
// state every half hour, its reference time tb in the middle of the half hour (Moscow time).
// The true motion is the same model the receiver integrates, carried on from one tb to the
// next, so the broadcast states join up.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kltr-sim/glonass_orbit.h"
#include "kltr-sim/random_source.h"
#include "kltr-sim/satellite_state.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace kltrsim {

// GLONASS time (UTC of Moscow) against GPS time, with the simulator's fixed leap seconds.
double glonass_seconds(double gps_seconds);

class GlonassConstellation {
  public:
    GlonassConstellation(RandomSource& random, int first_number, const std::vector<int>& letters);

    // The ephemeris satellite `number` broadcasts at `gps_seconds`.
    std::shared_ptr<const orbiscope::Message_e> ephemeris(int number, double gps_seconds);
    // Position and clock at `gps_seconds` from the ephemeris broadcast at `broadcast_at`.
    SatelliteState state(int number, double gps_seconds, double broadcast_at);
    bool healthy(int number) const;

  private:
    struct Satellite {
        int letter;
        double radius_km, inclination_rad, node_rad, latitude_argument_rad;
        Vec3 lunisolar;  // km/s^2
        double clock_offset, clock_rate;
        bool healthy;
        std::map<std::int64_t, GlonassMotion> truth;  // at the tb of each half hour
        std::int64_t block = -1;
        std::shared_ptr<const orbiscope::Message_e> broadcast;
        // The broadcast motion integrated to each whole minute from tb, made when asked for.
        std::vector<std::optional<GlonassMotion>> minutes;
    };

    Satellite& satellite(int number);
    void select_block(Satellite& s, int number, std::int64_t block);
    GlonassMotion true_motion(Satellite& s, std::int64_t block);
    const GlonassMotion& minute(Satellite& s, int index);

    int _first_number;
    std::vector<Satellite> _satellites;
};

}  // namespace kltrsim
