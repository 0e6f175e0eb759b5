// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faults on request: broken checksums, garbage between messages, messages cut short, silent
// periods and a hang-up, each at its own rate and each counted.
#include <cstdint>
#include <string>
#include <vector>

#include "kltr-sim/random_source.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

enum class Fault { kltr_checksum, nmea_checksum, garbage, cut, silence, hangup };
inline constexpr int kFaultKinds = 6;

// The option names of the faults, in the order of Fault.
const std::vector<std::string>& fault_names();

// Per message for the first four faults, per epoch for silence and hang-up; 0 switches a fault
// off.
struct FaultRates {
    double rate[kFaultKinds] = {};
    double& operator[](Fault f) { return rate[static_cast<int>(f)]; }
    double operator[](Fault f) const { return rate[static_cast<int>(f)]; }
};

// A silent period lasts longer than the app's 5-second inactivity time-out, so that can be tried.
inline constexpr double kSilenceSeconds = 6.0;

class FaultInjector {
  public:
    FaultInjector(const FaultRates& rates, std::uint64_t seed);

    // The messages of one epoch with the message faults applied.
    std::vector<orbiscope::Bytes> apply(std::vector<orbiscope::Bytes> messages);

    // Whether a silent period or the hang-up starts at this epoch.
    bool starts_silence();
    bool hangs_up();

    long count(Fault fault) const { return _counts[static_cast<int>(fault)]; }
    // One line per fault: "name: count".
    std::string report() const;

  private:
    bool happens(Fault fault);

    FaultRates _rates;
    RandomSource _random;
    long _counts[kFaultKinds] = {};
};

}  // namespace kltrsim
