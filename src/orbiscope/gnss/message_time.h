// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time of day a message carries, for pacing a replay by the recording's own clock: the
// KLTR solution's receiver time, and the time field of the NMEA sentences that have one.
#include <optional>

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

// Absent for messages without a time, an empty time field and a solution whose checksum failed.
std::optional<TimeOfDay> message_time(const Message& message);

}  // namespace orbiscope
