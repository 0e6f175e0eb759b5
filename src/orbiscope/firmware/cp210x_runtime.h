// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CP2105 bridge as the flashing sequence sees it: its two serial ports and the two GPIO lines
// that drive the receiver's boot-mode pin BOOTM2 and its reset. Each operation blocks the calling
// (worker) thread and fails with a Cp210xError that carries the text for the update log.
#include <stdexcept>
#include <string>

namespace orbiscope {

// Device names of the bridge's two serial ports: the standard one is the receiver's data port,
// the enhanced one its technical port.
struct BridgePorts {
    std::string standard;
    std::string enhanced;
};

class Cp210xError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Cp210xRuntime {
  public:
    virtual ~Cp210xRuntime() = default;
    virtual BridgePorts find_cp2105s_ports() = 0;
    // value 1 drives BOOTM2 high (serial boot), 0 low (boot from flash).
    virtual void set_bootm2_value(const std::string& port_name, int value) = 0;
    // A low pulse of 0.3 s on the reset line.
    virtual void cp2105_reset(const std::string& port_name) = 0;
};

}  // namespace orbiscope
