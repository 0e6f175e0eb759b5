// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge control for the system the program runs on.
#include <memory>

#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/firmware/cp210x_runtime.h"

namespace orbiscope {

std::unique_ptr<Cp210xRuntime> make_cp210x_runtime(std::shared_ptr<const PortEnumerator> ports);

}  // namespace orbiscope
