// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two ways to run the simulator: a recording as fast as possible, or a live line paced in
// real time. Both return the process exit status.
#include <csignal>
#include <cstdio>

#include "kltr-sim/boot_loader_device.h"
#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"

namespace kltrsim {

// Whether the run has done the epochs or seconds it was asked for.
bool run_complete(const Simulator& simulator, const SimOptions& options);

int run_to_file(Simulator& simulator, const SimOptions& options);

// Prints the device path as the first line of standard output, then runs until complete, hung
// up, or `stop` is set (by a signal).
int run_on_pty(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop);

// The same on TCP (--tcp): prints "127.0.0.1:PORT", then serves one host at a time.
int run_on_tcp(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop);

// The boot path (--bootloader): prints the device path, then plays the device until hung up or
// `stop` is set.
int run_bootloader_on_pty(BootLoaderDevice& device, const volatile std::sig_atomic_t& stop);

}  // namespace kltrsim
