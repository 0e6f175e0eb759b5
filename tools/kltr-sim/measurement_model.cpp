// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/measurement_model.h"

#include "kltr-sim/epoch.h"
#include "kltr-sim/ionosphere.h"
#include "kltr-sim/troposphere.h"

namespace kltrsim {
namespace {

constexpr double kCodeNoise = 0.2;       // m, L1; L2 and L5 a little more
constexpr double kPhaseNoise = 0.002;    // m
constexpr double kDopplerNoise = 0.02;   // m/s
constexpr double kAmbiguityRange = 1e6;  // cycles either way

}  // namespace

double l1_frequency(const SatelliteView& v) {
    return is_glonass(v.kltr_number) ? 1602e6 + v.letter * 0.5625e6 : 1575.42e6;
}

double l2_frequency(const SatelliteView& v) {
    return is_glonass(v.kltr_number) ? 1246e6 + v.letter * 0.4375e6 : 1227.60e6;
}

MeasurementModel::MeasurementModel(std::uint64_t seed, bool ionosphere)
    : _random(seed ^ 0x6F62736572766564ull), _ionosphere(ionosphere) {}

Measurements MeasurementModel::measure(const SatelliteView& v, const Epoch& epoch) {
    auto [found, fresh] = _ambiguities.try_emplace(v.kltr_number);
    if (fresh)
        for (double& n : found->second)
            n = std::nearbyint(_random.uniform(-kAmbiguityRange, kAmbiguityRange));
    const std::array<double, 3>& ambiguity = found->second;

    // What every band shares: geometry, both clocks, the troposphere and, for GLONASS, the
    // receiver's delay of the other constellation's signals.
    const double common = v.range_m + epoch.clock_bias_m - kLightSpeed * v.clock_s +
                          tropospheric_delay(epoch.fix.true_position, v.elevation_deg) +
                          (is_glonass(v.kltr_number) ? epoch.gps_glonass_offset_m : 0.0);
    const double rate = v.range_rate_mps + epoch.clock_drift_mps - kLightSpeed * v.clock_drift;
    const double electrons =
        _ionosphere ? slant_electron_content(epoch.fix.true_position, v.elevation_deg,
                                             static_cast<double>(epoch.utc_ms % 86400000) / 1000.0)
                    : 0.0;
    const double f1 = l1_frequency(v);
    const auto band = [&](double f, double code_noise, double whole_cycles) {
        const double ratio = (f1 / f) * (f1 / f);
        const double iono = ionospheric_delay(electrons, f);
        const double wavelength = kLightSpeed / f;
        BandMeasurement m;
        // The satellite's clock is that of the two-frequency combination: L1 comes tgd late,
        // L2 (f1/f2)^2 tgd.
        m.code_m =
            common + kLightSpeed * v.group_delay_s * ratio + iono + code_noise * _random.normal();
        m.phase_cycles =
            (common - iono + kPhaseNoise * _random.normal()) / wavelength + whole_cycles;
        m.doppler_hz = -(rate + kDopplerNoise * _random.normal()) / wavelength;
        return m;
    };
    Measurements m;
    m.l1 = band(f1, kCodeNoise, ambiguity[0]);
    m.l2 = band(l2_frequency(v), 1.3 * kCodeNoise, ambiguity[1]);
    if (!is_glonass(v.kltr_number)) m.l5 = band(kL5Frequency, 1.3 * kCodeNoise, ambiguity[2]);
    return m;
}

}  // namespace kltrsim
