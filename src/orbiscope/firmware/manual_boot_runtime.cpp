// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/manual_boot_runtime.h"

namespace orbiscope {

// Stands in for the bridge control when the boot pin is set by hand: it hands back the port it was
// given and turns each GPIO step into a log line, so the run's sequence stays the same without any
// hardware access.
ManualBootRuntime::ManualBootRuntime(std::string tech_port, LogMethod log)
    : _tech_port(std::move(tech_port)), _log(std::move(log)) {}

BridgePorts ManualBootRuntime::find_cp2105s_ports() {
    return {std::string(), _tech_port};
}

void ManualBootRuntime::set_bootm2_value(const std::string&, int value) {
    _log(manual_boot_text::BOOTM2_SKIPPED + std::to_string(value), false, true);
}

void ManualBootRuntime::cp2105_reset(const std::string&) {
    _log(manual_boot_text::RESET_SKIPPED, false, true);
}

}  // namespace orbiscope
