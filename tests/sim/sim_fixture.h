// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the simulator tests.
#include <string>
#include <vector>

#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"

namespace kltrsim::fixture {

inline constexpr std::int64_t kStartMs = kDefaultFileStartUnixSeconds * 1000;

inline SimOptions options(OutputProtocol protocol = OutputProtocol::nmea, int rate_hz = 1) {
    SimOptions o;
    o.output_path = "unused";
    o.receiver.protocol = protocol;
    o.receiver.rate_hz = rate_hz;
    return o;
}

// The messages of the given number of epochs, one after the other.
inline std::vector<orbiscope::Bytes> run_epochs(Simulator& simulator, int epochs) {
    std::vector<orbiscope::Bytes> all;
    for (int i = 0; i < epochs; ++i)
        for (auto& message : simulator.next_epoch()) all.push_back(std::move(message));
    return all;
}

}  // namespace kltrsim::fixture
