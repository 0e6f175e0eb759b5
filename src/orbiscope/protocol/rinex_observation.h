// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One epoch of observations as a RINEX file holds it, and the table of which receiver field
// becomes which RINEX observation (our reading of the receiver's fields).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orbiscope::rinex {

// The receiver fields an observation comes from.
enum class Source {
    L1Delay,    // "r" ps_delay_L1, seconds: times the speed of light gives the code in metres
    L1Phase,    // "r" ps_phase_L1, carrier cycles
    L1Doppler,  // "r" ps_doppler_L1, Hz, positive for an approaching satellite
    L1Snr,      // "r" snr, dB-Hz
    L2Delay,    // "r" ps_delay_L2, seconds
    L2Phase,    // "r" ps_phase_L2, cycles
    L5Range,    // "5" ps_range, seconds
    L5Phase,    // "5" phase, cycles
    L5Snr,      // "5" snr, dB-Hz
};
inline constexpr std::size_t SOURCE_COUNT = 9;

struct ObservationType {
    char system;  // 'G' GPS, 'R' GLONASS
    std::string_view code;
    Source field;
};

// In the order the header lists them and each satellite's line carries them.
inline constexpr ObservationType OBSERVATION_TYPES[] = {
    {'G', "C1C", Source::L1Delay}, {'G', "L1C", Source::L1Phase}, {'G', "D1C", Source::L1Doppler},
    {'G', "S1C", Source::L1Snr},   {'G', "C2X", Source::L2Delay}, {'G', "L2X", Source::L2Phase},
    {'G', "C5X", Source::L5Range}, {'G', "L5X", Source::L5Phase}, {'G', "S5X", Source::L5Snr},
    {'R', "C1C", Source::L1Delay}, {'R', "L1C", Source::L1Phase}, {'R', "D1C", Source::L1Doppler},
    {'R', "S1C", Source::L1Snr},   {'R', "C2C", Source::L2Delay}, {'R', "L2C", Source::L2Phase},
};

struct SatelliteObservation {
    char system = 'G';
    int number = 0;  // PRN, or GLONASS slot
    // In RINEX units (metres, cycles, Hz, dB-Hz); empty where the receiver gave nothing.
    std::array<std::optional<double>, SOURCE_COUNT> values;
    bool lock_lost = false;  // the satellite was not in the previous epoch: phase starts over

    std::optional<double>& operator[](Source f) { return values[static_cast<std::size_t>(f)]; }
    const std::optional<double>& operator[](Source f) const {
        return values[static_cast<std::size_t>(f)];
    }
};

struct ObservationEpoch {
    std::int64_t gps_us = 0;  // receiver time, GPS scale, microseconds since 1970
    std::vector<SatelliteObservation> satellites;  // GPS then GLONASS, each by number
};

}  // namespace orbiscope::rinex
