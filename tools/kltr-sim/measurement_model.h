// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's measurements of one satellite from the true geometry: code, carrier phase and
// Doppler on each band, with the receiver's and the satellite's clocks, the satellite's group
// delay, the troposphere, optionally the ionosphere, and a seeded noise.
#include <array>
#include <cstdint>
#include <map>

#include "kltr-sim/random_source.h"
#include "kltr-sim/sky_model.h"

namespace kltrsim {

struct Epoch;

struct BandMeasurement {
    double code_m = 0, phase_cycles = 0, doppler_hz = 0;
};

struct Measurements {
    BandMeasurement l1, l2, l5;  // L5 for GPS only
};

// Carrier frequencies, Hz: GLONASS by the satellite's letter.
double l1_frequency(const SatelliteView& v);
double l2_frequency(const SatelliteView& v);
inline constexpr double kL5Frequency = 1176.45e6;

class MeasurementModel {
  public:
    MeasurementModel(std::uint64_t seed, bool ionosphere);

    Measurements measure(const SatelliteView& v, const Epoch& epoch);
    // A satellite lost from track: its carrier phase starts over with a new ambiguity.
    void forget(int kltr_number) { _ambiguities.erase(kltr_number); }

  private:
    RandomSource _random;
    bool _ionosphere;
    std::map<int, std::array<double, 3>> _ambiguities;  // whole cycles on L1, L2, L5
};

}  // namespace kltrsim
