// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The NMEA checksum: the XOR of every byte between "$" and "*". Also builds whole sentences, for
// the receiver simulator and the tests.
#include <cstdint>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope::nmea {

std::uint8_t checksum(std::string_view body);

// True when the sentence ends in a well-formed "*hh" (before its line end) that is not the
// checksum of the bytes between "$" and "*": the sentence was damaged on its way.
bool has_wrong_checksum(std::string_view sentence);

// "$" + body + "*" + two upper-case hex digits + CR LF.
Bytes make_sentence(std::string_view body);

}  // namespace orbiscope::nmea
