#pragma once
// The receiver's KLTR output, epoch by epoch, and its identity record.
#include <cstddef>
#include <vector>

#include "kltr-sim/epoch.h"
#include "kltr-sim/kltr_record_encoder.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

// What the identity poll gets back: КТ207.07, firmware 3.2.1-14.
inline constexpr RecordV kIdentity{7, 210045, 4207001, 3, 2, 1, 14};

// Reasons of the satellite event record.
inline constexpr int kSatelliteAcquired = 1;
inline constexpr int kSatelliteLost = 2;

class KltrOutput {
  public:
    // "s" for each satellite acquired or lost, "r" for each tracked satellite, "x" ending the
    // epoch, "w", "z"; on each whole second also "h" and one "5"; every 2 s the ephemeris ("i"
    // or "e") of the next tracked satellite; every 10 s "u" and "n".
    std::vector<orbiscope::Bytes> epoch_frames(const Epoch& epoch);

  private:
    std::size_t ephemeris_turn_ = 0;
    std::size_t l5_turn_ = 0;
    int l5_counter_ = 0;
};

RecordR satellite_record(const TrackedSatellite& satellite, const Epoch& epoch);
RecordX solution_record(const Epoch& epoch);

}  // namespace kltrsim
