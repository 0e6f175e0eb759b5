// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/bridge_runtime.h"

#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/firmware/cp210x_platform.h"

namespace orbiscope {

// Hands a new system port enumerator to the platform factory, whose runtime type is fixed at
// compile time.
std::unique_ptr<Cp210xRuntime> make_bridge_runtime() {
    return make_cp210x_runtime(std::make_shared<SystemPortEnumerator>());
}

}  // namespace orbiscope
