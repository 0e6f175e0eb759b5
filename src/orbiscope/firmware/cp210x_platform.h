// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge control for the system the program runs on.
#include <memory>

#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/firmware/cp210x_runtime.h"

namespace orbiscope {

std::unique_ptr<Cp210xRuntime> make_cp210x_runtime(std::shared_ptr<const PortEnumerator> ports);

// The system's serial ports as the port list shows them: on Windows with the interface names of
// the bridge's ports as its vendor's runtime reads them, leaving out the ports this program holds
// open (Linux's enumeration names every port's interface itself).
std::shared_ptr<PortEnumerator> make_port_list();

}  // namespace orbiscope
