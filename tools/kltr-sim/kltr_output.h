// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's KLTR output, epoch by epoch, and its identity record.
#include <cstddef>
#include <vector>

#include "kltr-sim/epoch.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

// What the identity poll gets back: КТ207.07, firmware 3.2.1-14.
orbiscope::Message_v identity_record();

// Reasons of the satellite event record.
inline constexpr int kSatelliteAcquired = 1;
inline constexpr int kSatelliteLost = 2;

class KltrOutput {
  public:
    // "s" for each satellite acquired or lost, "r" for each tracked satellite (on each whole
    // second also one "5"), "x" ending the epoch, "w", "z"; on each whole second also "h";
    // every 2 s the ephemeris ("i" or "e") of the next tracked satellite; every 10 s "u" and
    // "n".
    std::vector<orbiscope::Bytes> epoch_frames(const Epoch& epoch);

  private:
    std::size_t _ephemeris_turn = 0;
    std::size_t _l5_turn = 0;
    int _l5_counter = 0;
};

orbiscope::Message_r satellite_record(const TrackedSatellite& satellite, const Epoch& epoch);
orbiscope::Message_x solution_record(const Epoch& epoch);

}  // namespace kltrsim
