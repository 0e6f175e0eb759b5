// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A deterministic sky: the GPS and GLONASS constellations moving as the ephemerides they
// broadcast say, seen from the receiver with the signal's time of flight and the Earth's
// rotation during it, so satellites rise, cross and set as over a real receiver.
#include <cstdint>
#include <memory>
#include <vector>

#include "kltr-sim/geometry.h"
#include "kltr-sim/glonass_constellation.h"
#include "kltr-sim/gps_constellation.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace kltrsim {

// Satellite numbers as the receiver's binary protocol counts them.
inline constexpr int kFirstGps = 1;
inline constexpr int kLastGps = 32;
inline constexpr int kFirstGlonass = 33;
inline constexpr int kGlonassSlots = 24;
// Satellites lower than this are not tracked.
inline constexpr double kElevationMaskDeg = 5.0;

inline bool is_glonass(int kltr_number) {
    return kltr_number >= kFirstGlonass;
}

struct SatelliteView {
    int kltr_number = 0;
    int letter = 0;  // GLONASS frequency letter, 0 for GPS
    double elevation_deg = 0, azimuth_deg = 0;
    // From the satellite when it sent the signal to the receiver when it took it in, in the
    // Earth-fixed frame of the reception; and how fast it changes.
    double range_m = 0, range_rate_mps = 0;
    double clock_s = 0, clock_drift = 0;  // the satellite's clock at transmission
    double group_delay_s = 0;             // GPS: L1 against the clock's reference (tgd)
    int snr = 0;
    bool healthy = true;  // an unhealthy satellite is tracked but never used
    // The ephemeris the satellite broadcasts now.
    std::shared_ptr<const orbiscope::Message_i> gps_ephemeris;
    std::shared_ptr<const orbiscope::Message_e> glonass_ephemeris;
};

class SkyModel {
  public:
    explicit SkyModel(std::uint64_t seed);

    // Every satellite above the mask, GPS first, each constellation by number, as seen by a
    // receiver at `receiver` moving at `velocity_ecef` at the true time `gps_seconds`.
    std::vector<SatelliteView> visible(const Geodetic& receiver, double gps_seconds,
                                       const Vec3& velocity_ecef = {});

  private:
    struct Snr {
        double bias, wobble_phase;
    };

    // At `gps_seconds`, from the ephemeris broadcast at `broadcast_at`.
    SatelliteState state(int number, double gps_seconds, double broadcast_at);

    RandomSource _random;
    GpsConstellation _gps;
    GlonassConstellation _glonass;
    std::vector<Snr> _snr;  // by satellite number - 1
};

}  // namespace kltrsim
