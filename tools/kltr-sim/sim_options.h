// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's command line.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kltr-sim/boot_loader_faults.h"
#include "kltr-sim/fault_injector.h"
#include "kltr-sim/geometry.h"
#include "kltr-sim/receiver_motion.h"
#include "kltr-sim/receiver_settings.h"

namespace kltrsim {

// Near Moscow, on the ground.
inline constexpr Geodetic kDefaultPosition{55.7558, 37.6173, 156.0};
// Recordings start here unless told otherwise, so the same options give the same file.
inline constexpr std::int64_t kDefaultFileStartUnixSeconds = 1767268800;  // 2026-01-01 12:00:00

struct SimOptions {
    bool pty = false;
    std::optional<int> tcp_port;  // --tcp: the data port on a loopback socket instead of a pty
    std::string output_path;
    std::optional<double> seconds;
    std::optional<std::int64_t> epochs;
    std::uint64_t seed = 1;
    Geodetic position = kDefaultPosition;
    Motion motion = Motion::stationary;
    bool ionosphere = false;
    ReceiverSettings receiver;
    FaultRates faults;
    std::optional<std::int64_t> start_unix_seconds;
    // The receiver's boot path on the technical port instead of its data output.
    bool bootloader = false;
    std::string save_images_dir;
    LoaderFaults loader_faults;
    bool help = false;

    // Paced in real time and answering the host, on a pty or a socket.
    bool live() const { return pty || tcp_port.has_value(); }
};

class UsageError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The arguments after the program name. Throws UsageError with the reason.
SimOptions parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace kltrsim
