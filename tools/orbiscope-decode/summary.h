// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoder's closing report on standard error: what the input held, by kind, and what could
// not be decoded.
#include <string>

#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope::decode {

// Three lines, each with a line end:
//   KLTR records: 1001 (r 800, v 1, x 200), 2 with a bad checksum
//   NMEA sentences: 600 (GGA 100, GSA 200, GSV 300)
//   not decoded: 1 NMEA sentence with a bad checksum, 0 malformed, 50 of other talkers (BD 20,
//   GA 30), 17 bytes of garbage
std::string summary_text(const StreamCounters& counters);

}  // namespace orbiscope::decode
