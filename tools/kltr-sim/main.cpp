// SPDX-License-Identifier: GPL-3.0-or-later
// kltr-sim: a simulated Keltara receiver on a pseudo-terminal, a TCP socket or into a recording.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "kltr-sim/boot_loader_device.h"
#include "kltr-sim/live_runner.h"
#include "kltr-sim/runner.h"
#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"
#include "orbiscope/protocol/system_file.h"

namespace {

// Parses the command line, then runs one of two devices: the boot-path player when --bootloader is
// given, otherwise a Simulator writing to TCP, a pseudo-terminal or a file. The signal handler and
// the live runners share only stop_requested, which the handler sets and the runners watch. Exit
// status is 2 for a usage error, 1 when a run throws, otherwise what the runner returned.
volatile std::sig_atomic_t stop_requested = 0;

void on_stop_signal(int) {
    stop_requested = 1;
}

// Milliseconds since 1970 at the first epoch. An explicit --start wins, even on a live line. The
// system clock is cut to whole seconds, so 12:00:00.750 starts at 12:00:00.000.
std::int64_t start_time_ms(const kltrsim::SimOptions& options) {
    if (options.start_unix_seconds) return *options.start_unix_seconds * 1000;
    if (!options.live()) return kltrsim::kDefaultFileStartUnixSeconds * 1000;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    kltrsim::SimOptions options;
    try {
        const std::vector<std::string> arguments = orbiscope::system_file::arguments(argc, argv);
        // Drops the program name; the test for an empty list keeps the begin iterator from passing
        // the end.
        options = kltrsim::parse_options(std::vector<std::string>(
            arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()));
    } catch (const kltrsim::UsageError& error) {
        std::fprintf(stderr, "kltr-sim: %s\n\n%s", error.what(), kltrsim::usage_text().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", kltrsim::usage_text().c_str());
        return 0;
    }

    // A stop signal ends the run normally, so the fault counts still get reported.
#ifdef _WIN32
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    if (options.pty || options.bootloader) {
        std::fprintf(stderr,
                     "kltr-sim: --pty and --bootloader need a pseudo-terminal, which Windows "
                     "does not have; serve a socket with --tcp PORT or write a recording with "
                     "--output FILE\n");
        return 2;
    }
#else
    // Zeroed flags leave SA_RESTART off, so a blocked system call returns early on a signal
    // instead of resuming, and the flag is seen soon.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    // Must come before the --pty choice below, because --bootloader sets pty as well.
    if (options.bootloader) {
        kltrsim::BootLoaderDevice device(options.loader_faults, options.save_images_dir);
        int status = 0;
        try {
            status = kltrsim::run_bootloader_on_pty(device, stop_requested);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            status = 1;
        }
        // Reached after an exception too, so a broken run still reports. It goes to standard error
        // because standard output carries the device path.
        std::fprintf(stderr, "kltr-sim: boot path:\n%s", device.report().c_str());
        return status;
    }
#endif

    kltrsim::Simulator simulator(options, start_time_ms(options));
    int status = 0;
    try {
        // Tests whether a port was given, not its value: port 0 is a valid request for a free one.
        if (options.tcp_port) status = kltrsim::run_on_tcp(simulator, options, stop_requested);
#ifndef _WIN32
        else if (options.pty)
            status = kltrsim::run_on_pty(simulator, options, stop_requested);
#endif
        else
            status = kltrsim::run_to_file(simulator, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::fprintf(stderr, "kltr-sim: %lld epochs; faults injected:\n%s",
                 static_cast<long long>(simulator.epochs_done()),
                 simulator.faults().report().c_str());
    return status;
}
