// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps the sky and the receiver through time and collects one epoch after another.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "kltr-sim/epoch.h"
#include "kltr-sim/receiver_motion.h"
#include "kltr-sim/receiver_settings.h"
#include "kltr-sim/sky_model.h"

namespace kltrsim {

// A receiver tracks at most this many satellites of each constellation.
inline constexpr int kChannelsPerConstellation = 12;
// Satellites lower than this, or weaker than the SNR floor, are tracked but left out of the fix.
inline constexpr double kUseElevationDeg = 10.0;
inline constexpr int kUseSnr = 30;

class EpochBuilder {
  public:
    EpochBuilder(std::int64_t start_utc_ms, const Geodetic& position, Motion motion,
                 std::uint64_t seed, bool ionosphere = false);

    // The epoch at the current time under the given settings; time then moves on by one
    // interval of the settings' rate.
    Epoch next(const ReceiverSettings& settings);

    std::int64_t next_utc_ms() const { return _utc_ms; }

  private:
    void assign_channels(std::vector<TrackedSatellite>& satellites);

    SkyModel _sky;
    ReceiverMotion _motion;
    MeasurementModel _measurements;
    std::int64_t _utc_ms;
    std::int64_t _index = 0;
    std::map<int, int> _channels;  // satellite number -> channel
    std::set<int> _tracked;
};

// Dilution of precision of the used satellites (position and one clock); zero below four.
Dop dilution_of_precision(const std::vector<Vec3>& lines_of_sight_enu);

}  // namespace kltrsim
