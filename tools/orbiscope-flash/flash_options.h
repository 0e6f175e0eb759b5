// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of orbiscope-flash.
#include <stdexcept>
#include <string>
#include <vector>

namespace orbiscope::flash_cli {

// Exit status: done (the firmware written, the package checked out), failed, or a wrong command
// line.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

struct FlashOptions {
    bool help = false;
    bool check = false;        // only validate the package and print its version
    bool manual_boot = false;  // the boot pin is set by hand: no GPIO steps, the given port
    std::string tech_port;
    std::string package;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name; throws UsageError with the reason.
FlashOptions parse_flash_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace orbiscope::flash_cli
