#pragma once
// The NMEA checksum: the XOR of every byte between "$" and "*". Also builds whole sentences, for
// the receiver simulator and the tests.
#include <cstdint>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope::nmea {

std::uint8_t checksum(std::string_view body);

// "$" + body + "*" + two upper-case hex digits + CR LF.
Bytes make_sentence(std::string_view body);

}  // namespace orbiscope::nmea
