// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator into a recording, as fast as possible (a live line: live_runner.h).
#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"

namespace kltrsim {

// Whether the run has done the epochs or seconds it was asked for.
bool run_complete(const Simulator& simulator, const SimOptions& options);

int run_to_file(Simulator& simulator, const SimOptions& options);

}  // namespace kltrsim
