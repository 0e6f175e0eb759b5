// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial ports of a port list with the name of the USB interface behind each of the CP2105's
// ports filled in where the enumeration did not read it: on Windows the bridge's own runtime
// reads it through the port (Linux's enumeration finds it in the kernel's device tree).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orbiscope/acquisition/port_enumerator.h"

namespace orbiscope {

class BridgeInterfacePorts : public PortEnumerator {
  public:
    // The names of the given device names ("COM5"), in their order; empty where none was read.
    using ReadNames = std::function<std::vector<std::string>(const std::vector<std::string>&)>;

    BridgeInterfacePorts(std::shared_ptr<const PortEnumerator> ports, ReadNames read_names);
    std::vector<PortRecord> ports() const override;

  private:
    std::shared_ptr<const PortEnumerator> _ports;
    ReadNames _read_names;
};

}  // namespace orbiscope
