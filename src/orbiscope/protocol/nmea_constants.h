// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The NMEA side of the receiver settings: the protocol flag that the settings panel weighs against
// KLTR_PROTOCOL, and the message modes of a configuration exchange.
namespace orbiscope::nmea {

inline constexpr int NMEA_PROTOCOL = 1;

inline constexpr int GET = 0;
inline constexpr int SET = 1;
inline constexpr int POLL = 2;
inline constexpr int SETPOLL = 3;

}  // namespace orbiscope::nmea
