// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/live_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "kltr-sim/runner.h"
#include "kltr-sim/tcp_port.h"
#ifndef _WIN32
#include "kltr-sim/pty_port.h"
#endif

namespace kltrsim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Behind by more than this (the machine stalled), pacing starts afresh instead of racing.
constexpr milliseconds kMaxLag{1000};

}  // namespace

namespace {

// Paces the epochs in real time on a live line (a pty or a socket) and answers the host between
// them.
template <typename Line>
int run_live(Line& port, Simulator& simulator, const SimOptions& options,
             const volatile std::sig_atomic_t& stop) {
    std::printf("%s\n", port.device().c_str());
    std::fflush(stdout);

    auto deadline = Clock::now();
    while (!stop && !simulator.hung_up() && !run_complete(simulator, options)) {
        // Answer the app until the epoch is due.
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || stop) break;
            for (const auto& answer :
                 simulator.receive(port.wait_for_input(static_cast<int>(left.count()))))
                port.send(answer);
        }
        for (const auto& message : simulator.next_epoch(port.peer_connected())) port.send(message);
        deadline += milliseconds(1000 / simulator.settings().rate_hz);
        if (Clock::now() - deadline > kMaxLag) deadline = Clock::now();
    }
    if (simulator.hung_up()) port.hang_up();
    return 0;
}

}  // namespace

int run_on_tcp(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop) {
    TcpPort port(*options.tcp_port);
    return run_live(port, simulator, options, stop);
}

#ifndef _WIN32

int run_on_pty(Simulator& simulator, const SimOptions& options,
               const volatile std::sig_atomic_t& stop) {
    PtyPort port;
    return run_live(port, simulator, options, stop);
}

int run_bootloader_on_pty(BootLoaderDevice& device, const volatile std::sig_atomic_t& stop) {
    PtyPort port;
    std::printf("%s\n", port.device().c_str());
    std::fflush(stdout);
    const auto start = Clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The host closes and reopens the line between the steps; what it wrote before closing
    // still counts, and while it is away the device's output goes nowhere.
    constexpr int kAwayPollMs = 5;
    constexpr int kLongestWaitMs = 100;
    while (!stop && !device.hung_up()) {
        if (!port.peer_connected()) {
            device.receive(port.take_leftover_input(), seconds());
            device.take_output(seconds());
            std::this_thread::sleep_for(std::chrono::milliseconds(kAwayPollMs));
            continue;
        }
        int wait_ms = kLongestWaitMs;
        if (const auto due = device.next_output_time())
            wait_ms = std::clamp(static_cast<int>(std::ceil((*due - seconds()) * 1000)), 0,
                                 kLongestWaitMs);
        device.receive(port.wait_for_input(wait_ms), seconds());
        if (const auto output = device.take_output(seconds()); !output.empty()) port.send(output);
    }
    if (device.hung_up()) port.hang_up();
    return 0;
}

#endif

}  // namespace kltrsim
