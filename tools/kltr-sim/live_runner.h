// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator on a live line, paced in real time: a loopback TCP port, or on Linux a
// pseudo-terminal. Each returns the process exit status.
#include <csignal>

#include "kltr-sim/boot_loader_device.h"
#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"

namespace kltrsim {

// --tcp: prints "127.0.0.1:PORT" as the first line of standard output, then serves one host at
// a time until complete, hung up, or `stop` is set (by a signal).
int run_on_tcp(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop);

#ifndef _WIN32
// The same on a pseudo-terminal (--pty), its device path the first line.
int run_on_pty(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop);

// The boot path (--bootloader): prints the device path, then plays the device until hung up or
// `stop` is set.
int run_bootloader_on_pty(BootLoaderDevice& device, const volatile std::sig_atomic_t& stop);
#endif

}  // namespace kltrsim
