// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress line of a flashing run: "25% [██████████............................]".
#include <string>

namespace orbiscope {

// The fraction done/total as a whole percentage (halves to even) left-aligned in 4 characters,
// then a bar of PROGRESS_BAR_LEN positions, round(f × length) of them full blocks, dots after.
std::string progress_line(int done, int total);

}  // namespace orbiscope
