// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small icon buttons of the serial and socket panels: one size for both.

namespace orbiscope {

inline constexpr int TOOL_BUTTON_WIDTH = 28;
inline constexpr int TOOL_BUTTON_HEIGHT = 22;
inline constexpr int TOOL_BUTTON_ICON = 16;

}  // namespace orbiscope
