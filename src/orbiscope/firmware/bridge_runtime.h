// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the update dialog and the command-line flasher get the CP2105 bridge from: a factory, so
// that tests hand them a recording bridge and the program the platform's own.
#include <functional>
#include <memory>

#include "orbiscope/firmware/cp210x_runtime.h"

namespace orbiscope {

using BridgeRuntimeFactory = std::function<std::unique_ptr<Cp210xRuntime>()>;

// The bridge runtime of the platform the program runs on.
std::unique_ptr<Cp210xRuntime> make_bridge_runtime();

}  // namespace orbiscope
